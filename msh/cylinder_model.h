// The model that ships with the viewer: a closed, upright cylinder.
#pragma once

#include <list>

#include "triangle.h"

// A cylinder about the Y axis, centred on the origin: smooth outward normals
// on the side, flat ones on the two caps, all of unit length;
// counter-clockwise front faces seen from outside.
std::list<Triangle> BuildCylinder();
