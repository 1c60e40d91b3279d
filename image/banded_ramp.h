// Shading ramps of three colour bands, one for each shade level, and their
// files.
#pragma once

#include <string>
#include <vector>

#include "bitmap_writer.h"
#include "image_record.h"
#include "result.h"

// The colours of the three bands as the viewer shows them.
struct RampBands {
    Rgb8 dark, middle, bright;
};

// Every ramp's width in texels: a power of two, as OpenGL 1.1 takes.
constexpr int kRampWidth = 16;

// One row of kRampWidth colours as stored in the file: each texel has the
// colour of the highest level whose texel (shade_levels.h) it reaches, so
// that a level interpolated across a triangle picks a band's colour too.
// The viewer shows the stored colours with red and blue exchanged, so they
// are stored that way round.
std::vector<Rgb8> BandedRampRow(const RampBands& shown);

// The ramp as the bitmap reader decodes the file WriteRampFile writes of it:
// for a program that draws with it without a file.
ImageRecord BandedRampImage(const RampBands& shown);

// Writes the ramp as a one-row 24-bit bitmap; WriteBitmap24's outcome.
Status WriteRampFile(const std::string& fileName, const RampBands& shown);
