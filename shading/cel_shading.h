// Per-vertex cel shading: the view rotation of the normals and the shade levels.
#pragma once

#include "bitmap_writer.h"
#include "matrix4.h"
#include "shade_levels.h"

// The current view rotation, (rotation about Y) * (rotation about X); rebuilt
// before every frame, read by Mesh::DrawShaded.
extern Matrix4 g_normalRotation;

// The outline's colour.
constexpr Rgb8 kOutlineColour{0, 0, 0};

// Level for the shade value d (the light direction dotted with the turned
// normal, neither normalised): 0.6 from 0.6f up, 0.3 from 0.2f up, else 0.0,
// NaN included. A value on a threshold takes the higher level.
inline float ShadeLevel(double d) {
    // 32-bit float constants, compared with d in double; the top level is
    // the upper threshold's value.
    constexpr float kMiddleThreshold = 0.2f;
    constexpr float kBrightThreshold = kShadeBright;
    // Written so that a NaN fails both tests.
    if (d >= kBrightThreshold) return kShadeBright;
    if (d >= kMiddleThreshold) return kShadeMiddle;
    return kShadeDark;
}

// The shade levels of normals as stored in the mesh, turned by one rotation
// and lit from one light direction (whose w takes no part; the normal's w
// does). The level is exactly that of rotation.Transform(normal) dotted with
// the light in double, x, y, z in that order: the three rows of the product
// that the dot product takes are written out with the same sums in the same
// order, and the row of w, which it never takes, is left out.
class NormalShader {
public:
    NormalShader(const Matrix4& rotation, const Vector4& lightDirection) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) rows_[i][j] = rotation.m[4 * i + j];
        light_[0] = lightDirection.x;
        light_[1] = lightDirection.y;
        light_[2] = lightDirection.z;
    }

    float LevelOf(const Vector4& normal) const {
        const double x = normal.x, y = normal.y, z = normal.z, w = normal.w;
        // Each row is rounded to a float, as Transform stores it. The sums
        // start with their first product rather than from 0: that changes at
        // most the sign of a zero, which no comparison of the level sees.
        const float tx = static_cast<float>(rows_[0][0] * x + rows_[0][1] * y + rows_[0][2] * z + rows_[0][3] * w);
        const float ty = static_cast<float>(rows_[1][0] * x + rows_[1][1] * y + rows_[1][2] * z + rows_[1][3] * w);
        const float tz = static_cast<float>(rows_[2][0] * x + rows_[2][1] * y + rows_[2][2] * z + rows_[2][3] * w);
        return ShadeLevel(light_[0] * tx + light_[1] * ty + light_[2] * tz);
    }

private:
    double rows_[3][4];
    double light_[3];
};

// One normal's level: NormalShader(rotation, lightDirection).LevelOf(normal).
float ShadeLevelOfNormal(const Vector4& normal, const Matrix4& rotation, const Vector4& lightDirection);
