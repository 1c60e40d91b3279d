// A decoded bitmap as the reader hands it to the program.
#pragma once

#include <cstdint>
#include <vector>

struct ImageRecord {
    std::int32_t width = 0;   // > 0
    std::int32_t height = 0;  // as stored in the bitmap header: negative for top-down
    // width * |height| pixels of three bytes, red, green, blue; rows unpadded,
    // the file's first stored row first (the bottom row of a bottom-up bitmap).
    std::vector<unsigned char> pixels;
};
