// Whether the viewer can draw a model's triangles as they are.
#pragma once

#include <cstddef>

#include "model_fit.h"
#include "result.h"

// The count triangles that make gives: fails, saying why, when there are
// none, or a coordinate or a normal is not a finite number. The normals of
// a model read by the steps are ours, made finite from finite coordinates
// unless these overflow; fromMeshFile says they are a mesh file's own.
Status CheckDrawable(std::size_t count, const TriangleMaker& make, bool fromMeshFile);
