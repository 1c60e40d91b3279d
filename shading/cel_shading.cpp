/*
 * Holds the shared normal rotation and shades single normals through a temporary NormalShader.
 */
#include "cel_shading.h"

Matrix4 g_normalRotation;

float ShadeLevelOfNormal(const Vector4& normal, const Matrix4& rotation, const Vector4& lightDirection) {
    return NormalShader(rotation, lightDirection).LevelOf(normal);
}
