#include "globals.h"

#include <cmath>

// One translation unit, so that g_pi is built before g_mesh.
const double g_pi = std::acos(-1.0);
Mesh g_mesh;
float g_rotationY;
float g_rotationX;
