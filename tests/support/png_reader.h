// PNG files read back with libpng, to check what a program wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "window_program.h"

struct PngFile {
    int bitDepth = 0;
    int colourType = -1;        // libpng's PNG_COLOR_TYPE_*
    bool transparency = false;  // a tRNS chunk, alpha without an alpha channel
    Screenshot picture;         // only for 8-bit RGB and RGBA files
    std::vector<std::uint8_t> alpha;  // an RGBA file's, by pixel, top to bottom
};

// Reads the whole file; false (with libpng's message on standard error) when
// it is not a complete PNG file.
bool ReadPngFile(const std::string& path, PngFile& png);
