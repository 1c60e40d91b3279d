// The model that ships with the viewer: a closed, upright cylinder.
#pragma once

#include "mesh.h"

// Replaces mesh's triangles with a cylinder about the Y axis, centred on the
// origin: smooth outward normals on the side, flat ones on the two caps, all
// of unit length; counter-clockwise front faces seen from outside.
void BuildCylinder(Mesh& mesh);
