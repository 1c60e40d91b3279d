// The view angles as the program turns them into radians and into the
// rotation that the shading applies to the normals.
#pragma once

#include "matrix4.h"

// degrees * (the double nearest 1/180) * g_pi, formed in double and rounded
// once to a 32-bit float.
float DegreesToRadians(float degrees);

// rotation = (rotation about Y by yDegrees) * (rotation about X by xDegrees):
// the turn that the model-view matrix gives the model, for its normals.
void SetViewRotation(Matrix4& rotation, float yDegrees, float xDegrees);
