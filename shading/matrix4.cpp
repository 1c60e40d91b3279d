/*
 * Builds rotations about X and Y, chains them and applies them to column vectors. Each setter
 * starts from the identity and so discards what the matrix held; turns are combined by setting two
 * matrices and multiplying one by the other.
 */
#include "matrix4.h"

#include <cmath>
#include <cstring>

void Matrix4::SetIdentity() {
    for (float& element : m) element = 0.0f;
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void Matrix4::SetRotationX(float radians) {
    SetIdentity();
    const float c = static_cast<float>(std::cos(static_cast<double>(radians)));
    const float s = static_cast<float>(std::sin(static_cast<double>(radians)));
    m[5] = c;
    // A quarter turn has c near 0 and s = 1, which takes (0, 1, 0) to (0, 0, 1).
    m[6] = -s;
    m[9] = s;
    m[10] = c;
}

void Matrix4::SetRotationY(float radians) {
    SetIdentity();
    const float c = static_cast<float>(std::cos(static_cast<double>(radians)));
    const float s = static_cast<float>(std::sin(static_cast<double>(radians)));
    m[0] = c;
    m[2] = s;
    m[8] = -s;
    m[10] = c;
}

Matrix4& Matrix4::MultiplyBy(const Matrix4& other) {
    float old[16];
    // Each result overwrites an element that later sums in its row still read, so they read this
    // copy.
    std::memcpy(old, m, sizeof old);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Each product is formed in double but the sum is kept in the
            // 32-bit element, rounding after every step.
            float& element = m[4 * i + j];
            element = 0.0f;
            for (int k = 0; k < 4; ++k) {
                element = static_cast<float>(double(element) +
                                             double(old[4 * i + k]) * double(other.m[4 * k + j]));
            }
        }
    }
    return *this;
}

Vector4 Matrix4::Transform(const Vector4& v) const {
    const double in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int i = 0; i < 4; ++i) {
        // Unlike MultiplyBy, this sums in double and rounds once per row; NormalShader::LevelOf
        // repeats the same arithmetic and has to change with it.
        double sum = 0.0;
        for (int j = 0; j < 4; ++j) sum += double(m[4 * i + j]) * in[j];
        out[i] = static_cast<float>(sum);
    }
    return Vector4{out[0], out[1], out[2], out[3]};
}
