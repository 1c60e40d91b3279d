// Per-vertex cel shading: the view rotation of the normals and the shade levels.
#pragma once

#include "matrix4.h"

// The current view rotation, (rotation about Y) * (rotation about X); rebuilt
// before every frame, read by Mesh::DrawShaded.
extern Matrix4 g_normalRotation;

// The three shade levels, used as coordinates into the shading ramp.
constexpr float kShadeDark = 0.0f;
constexpr float kShadeMiddle = 0.3f;
constexpr float kShadeBright = 0.6f;

// Level for the shade value d (the light direction dotted with the turned
// normal, neither normalised): 0.6 from 0.6 up, 0.3 from 0.2 up, else 0.0,
// NaN included. A value on a threshold takes the higher level.
float ShadeLevel(double d);

// The shade level of a normal as stored in the mesh, turned by rotation and
// lit from lightDirection (whose w takes no part; the normal's w does).
float ShadeLevelOfNormal(const Vector4& normal, const Matrix4& rotation,
                         const Vector4& lightDirection);
