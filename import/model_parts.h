// A model's meshes as a loader other than the importer gives them (the web
// page's), placed into the viewer's triangles by the importer's own steps.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "placed_model.h"
#include "result.h"
#include "smooth_normals.h"
#include "up_axis.h"

// One mesh of a model as a loader gives it: triangles, placed by its node's
// transform.
struct ModelPart {
    std::vector<Point3> positions;
    std::vector<Point3> normals;         // one per position, or empty: smooth ones are made
    std::vector<std::uint32_t> corners;  // three per triangle, each below positions.size() (checked)
    Transform transform = kIdentityTransform;  // into the model's coordinates
};

// The parts placed as ImportModel places a file's meshes: each by its
// transform under up's turn (up resolved: ResolvedUpAxis's), triangles
// without area (HasArea, in the part's coordinates) dropped and counted;
// the part's normals kept (of unit length) where it has usable ones for
// every position, smooth ones made with kCreaseAngleDegrees where it has
// none or some unusable (zero or not a number). The model keeps the parts'
// positions and normals and frees their corners once taken. Fails, saying
// why, where a part's corners are not three for each triangle, one is past
// its positions, or its normals are neither none nor one per position.
// progress, when given, hears the fraction of the normals made.
Result<PlacedModel> PlaceParts(std::vector<ModelPart> parts, UpAxis up,
                               const std::function<void(double fraction)>& progress);
