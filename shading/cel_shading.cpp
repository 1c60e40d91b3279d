#include "cel_shading.h"

Matrix4 g_normalRotation;

namespace {
constexpr double kMiddleThreshold = 0.2;
constexpr double kBrightThreshold = 0.6;
}  // namespace

float ShadeLevel(double d) {
    // Written so that a NaN fails both tests.
    if (d >= kBrightThreshold) return kShadeBright;
    if (d >= kMiddleThreshold) return kShadeMiddle;
    return kShadeDark;
}

float ShadeLevelOfNormal(const Vector4& normal, const Matrix4& rotation,
                         const Vector4& lightDirection) {
    const Vector4 t = rotation.Transform(normal);
    double d = 0.0;
    d += double(lightDirection.x) * t.x;
    d += double(lightDirection.y) * t.y;
    d += double(lightDirection.z) * t.z;
    return ShadeLevel(d);
}
