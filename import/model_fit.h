// Placing an imported model where the viewer shows it whole.
#pragma once

#include <vector>

#include "triangle.h"
#include "view_geometry.h"

// The farthest point of the fitted model's outline (the model enlarged by
// kOutlineScale) lies this far from the origin: a tenth short of the near
// plane, so it stays whole at every turn (seen from kModelDistance it spans
// 37 of the view's 45 degrees).
constexpr double kFitOutlineRadius = 0.9 * (kModelDistance - kNearPlane);

// Moves the centre of the bounding box to the origin and scales the model by
// kFitOutlineRadius / (kOutlineScale r), r the distance of its farthest
// point from that centre; normals are left as they are (the scale is
// uniform). Returns the scale, or 0 (and changes nothing) when all points
// coincide. Large models use more than one core (in_parts.h).
double FitToView(std::vector<Triangle>& triangles);
