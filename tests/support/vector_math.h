// Vector arithmetic in double precision on the mesh's positions and normals,
// for tests that check winding and directions.
#pragma once

#include <cmath>

#include "vector4.h"

struct Vec {
    double x, y, z;
};
inline Vec Sub(const Vector4& a, const Vector4& b) { return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z}; }
inline Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(Vec a) { return std::sqrt(Dot(a, a)); }
