// Shading ramps of three colour bands, one for each shade level, and their
// files.
#pragma once

#include <string>

#include "bitmap_writer.h"
#include "image_record.h"
#include "result.h"

// The colours of the three bands as the viewer shows them.
struct RampBands {
    Rgb8 dark, middle, bright;
};

// Every ramp's width in texels: a power of two, as OpenGL 1.1 takes.
constexpr int kRampWidth = 16;

// The ramp of the bands as the viewer uploads it: one row of kRampWidth
// texels, each the colour of the highest level whose texel (shade_levels.h)
// it reaches, so that a level interpolated across a triangle picks a band's
// colour too. The upload reads the pixels as blue, green, red (shade_ramp.h),
// so they hold each band's colour in that order: the one place where the
// bands' red and blue change places. A ramp file stores these pixels as they
// are.
ImageRecord BandedRampImage(const RampBands& shown);

// Writes BandedRampImage as a one-row 24-bit bitmap; WriteBitmap24's outcome.
Status WriteRampFile(const std::string& fileName, const RampBands& shown);
