// A thumbnail that msh wrote, read back for its tests: its size, its
// see-through background, the colours drawn and where they lie.
#pragma once

#include <string>

#include "picture_compare.h"
#include "png_reader.h"
#include "window_program.h"

// The shipped ramp's bands as drawn, and the outline.
constexpr Pixel kThumbnailDark{122, 58, 46}, kThumbnailMiddle{232, 136, 54}, kThumbnailBright{255, 218, 128},
                kThumbnailOutline{0, 0, 0};

struct ThumbnailPicture {
    bool read = false;
    PngFile png;
    // The drawn (opaque) pixels' first and last columns and rows.
    int left = 0, right = -1, top = 0, bottom = -1;

    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool Opaque(int x, int y) const { return png.alpha.at(std::size_t(y) * png.picture.width + x) == 255; }
    long CountOf(Pixel colour) const;
    // The mean row of the drawn pixels of colour; -1 when there are none.
    double MeanRowOf(Pixel colour) const;
    std::string Describe() const;
};

// The PNG file at path, kept in pictures under its file name.
ThumbnailPicture ReadThumbnail(const std::string& path, FailurePictures& pictures);

// Expects what every thumbnail is: size by size, RGBA, its corners
// see-through, every pixel either see-through or opaque in a band's colour
// or the outline's, and the bright and middle bands and the outline drawn.
void ExpectThumbnailOf(const ThumbnailPicture& thumbnail, int size);
