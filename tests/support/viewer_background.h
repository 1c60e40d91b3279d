// The viewer's background as a screenshot shows it.
#pragma once

#include "window_program.h"

// Mesa reads the clear colour (0.8, 0.3, 0.8) back as (204, 76, 204); the
// tolerance allows for another rounding of 0.3 * 255.
inline bool IsViewerBackground(Pixel pixel) { return Near(pixel, Pixel{204, 76, 204}, 1); }
