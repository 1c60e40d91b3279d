// The shading ramp that ships with the viewer ("tex4.dib"): its colours.
#pragma once

#include "banded_ramp.h"

// Warm tones that stand out on the violet background.
inline constexpr RampBands kShippedRampBands{{122, 58, 46}, {232, 136, 54}, {255, 218, 128}};
