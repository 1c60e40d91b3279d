// Bitmaps (DIB files) built byte by byte, for the reader's tests and the
// fuzzer's seed corpus.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "byte_files.h"

struct Colour {
    unsigned char red, green, blue;
};

struct BitmapRecipe {
    bool fileHeader = true;
    bool coreHeader = false;
    std::int32_t width = 3, height = 2;
    unsigned bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;      // written as is into an info header
    std::vector<Colour> palette;       // entries written
    std::vector<std::uint32_t> masks;  // written after an info header
    Bytes data;                        // pixel data as stored
    std::int64_t dataOffsetShift = 0;  // added to the file header's offset
};

Bytes Build(const BitmapRecipe& recipe);

// The picture used throughout, as stored: first stored row red, green, blue;
// second white, black, grey.
extern const Colour kRed, kGreen, kBlue, kWhite, kBlack, kGrey;
extern const std::vector<Colour> kPicture;
extern const std::vector<Colour> kPalette;  // index i is picture pixel i

Bytes PixelsOf(const std::vector<Colour>& colours);
// Pads each row to 4 bytes, as stored in a bitmap.
Bytes Rows(const std::vector<Bytes>& rows);
// The picture at 24 bits, as stored.
Bytes Bgr24();
// The picture's palette with the given pixel data.
BitmapRecipe Indexed(unsigned bits, Bytes data);

// The picture in every header kind, bit depth and compression the reader
// takes (at 16 bits grey reads back as 132, or 132, 130, 132 in 5-6-5).
std::vector<std::pair<std::string, BitmapRecipe>> SampleBitmaps();
