// The shading ramp that ships with the viewer ("tex4.dib").
#pragma once

#include <vector>

#include "bitmap_writer.h"

constexpr int kShippedRampWidth = 16;

// One row of kShippedRampWidth colours as stored in the file. Level s picks
// texel floor(s * width): 0.0 the shadow, 0.3 the base tone, 0.6 the
// highlight. The viewer shows them with red and blue exchanged, so they are
// stored that way round.
std::vector<Rgb8> ShippedRampRow();
