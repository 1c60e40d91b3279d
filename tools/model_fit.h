// Placing an imported model where the viewer shows it whole.
#pragma once

#include <list>

#include "triangle.h"

// The farthest point of the fitted model's outline (the model enlarged by
// kOutlineScale) lies this far from the origin: with the model 3 units
// ahead of the eye, the near plane at 1 and a view of +-45 degrees, it stays
// whole at every turn.
constexpr double kFitOutlineRadius = 1.8;

// Moves the centre of the bounding box to the origin and scales the model by
// kFitOutlineRadius / (kOutlineScale r), r the distance of its farthest
// point from that centre; normals are left as they are (the scale is
// uniform). Returns the scale, or 0 (and changes nothing) when all points
// coincide.
double FitToView(std::list<Triangle>& triangles);
