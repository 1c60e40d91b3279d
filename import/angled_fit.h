// The fits that frame a model under the view's perspective at given angles.
#pragma once

#include <cstddef>

#include "model_fit.h"

// FitModel's kSeen: the outline's extents at the framing's yaw and pitch
// reach (1 - kFrameMargin) of the picture's half extents on its tighter
// side, and are centred both ways.
ViewFit FitSeen(std::size_t count, const TriangleMaker& make, const Framing& framing);
// FitModel's kSpin: the same for the solid that the outline sweeps turning
// about the vertical through the centre of its box (at the framing's pitch),
// which holds the outline at every yaw.
ViewFit FitSpin(std::size_t count, const TriangleMaker& make, const Framing& framing);
