// Passes over a model's triangles, a block at a time, parts of them side by
// side on the machine's cores: never a copy of the model.
#pragma once

#include <cstddef>
#include <functional>

#include "model_fit.h"

// Calls visit for each block of the count triangles that make gives, with
// the part (below kMostParts) that it belongs to: visit may keep a result of
// each part's without locks.
void VisitInParts(std::size_t count, const TriangleMaker& make,
                  const std::function<void(const Triangle* block, std::size_t size, std::size_t part)>& visit);
