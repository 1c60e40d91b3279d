// 4x4 matrix for turning vertex normals by the view rotation.
#pragma once

#include "vector4.h"

// Row-major: element (row r, column c) is m[4 * r + c]. Vectors are columns,
// so the matrix acts on a vector as M * v. Angles are in radians and turn
// counter-clockwise seen from the positive end of the axis, as glRotatef does.
struct Matrix4 {
    float m[16];

    void SetIdentity();
    void SetRotationX(float radians);
    void SetRotationY(float radians);
    // This matrix becomes this * other; other must be a different matrix.
    Matrix4& MultiplyBy(const Matrix4& other);
    Vector4 Transform(const Vector4& v) const;
};
