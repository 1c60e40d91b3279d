// The application's global state, reached from the toolkit's callbacks.
#pragma once

#include "mesh.h"

extern const double g_pi;  // acos(-1.0), set before main
extern Mesh g_mesh;        // the one mesh; built after g_pi, destroyed at normal exit
// View angles in degrees. The viewer keeps them whole multiples of 10 in
// [0, 360], written only by the view rotation keys; the renderer sets them
// once, before start-up, to any finite angle.
extern float g_rotationY;  // turn about the vertical axis
extern float g_rotationX;  // tilt about the model's X axis
