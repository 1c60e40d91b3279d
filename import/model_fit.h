// Placing an imported model where the viewer shows it whole.
#pragma once

#include <cstddef>
#include <functional>

#include "triangle.h"
#include "view_geometry.h"

// The farthest point of the fitted model's outline (the model enlarged by
// kOutlineScale) lies this far from the origin: a tenth short of the near
// plane, so it stays whole at every turn (seen from kModelDistance it spans
// 37 of the view's 45 degrees).
constexpr double kFitOutlineRadius = 0.9 * (kModelDistance - kNearPlane);

// Makes triangles first to first + count - 1 of a model into out; may be
// called from several threads at once.
using TriangleMaker = std::function<void(std::size_t first, std::size_t count, Triangle* out)>;

// Calls visit on all count triangles that make gives, a block at a time,
// blocks side by side on the machine's cores: visit too must be safe to call
// from several threads at once.
void VisitInBlocks(std::size_t count, const TriangleMaker& make,
                   const std::function<void(const Triangle* block, std::size_t size)>& visit);

// Makes all count triangles that make gives into out, parts of them side by
// side on the machine's cores.
void MakeSideBySide(std::size_t count, const TriangleMaker& make, Triangle* out);

// Where the fit puts a model: each position p goes to (p - centre) * scale.
struct ViewFit {
    double centre[3] = {0, 0, 0};
    double scale = 1;
};

// The fit of the count triangles that make gives: the centre of their
// bounding box to the origin, scaled by kFitOutlineRadius / (kOutlineScale r),
// r the distance of their farthest point from that centre. Its scale is 0
// when all points coincide.
ViewFit FitToView(std::size_t count, const TriangleMaker& make);

// Moves and scales the positions of count triangles as fit says; normals
// are left as they are (the scale is uniform).
void Place(const ViewFit& fit, Triangle* triangles, std::size_t count);
