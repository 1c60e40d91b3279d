// The shape every image a bitmap reader returns must have, checked the same
// way by the file-based and the in-memory bitmap fuzzers.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "bitmap_image.h"

inline void CheckImageShape(const ImageRecord& image) {
    const std::uint64_t rows = image.height < 0 ? -std::int64_t(image.height) : image.height;
    const std::uint64_t pixels = std::uint64_t(image.width) * rows;
    if (image.width <= 0 || rows == 0 || pixels > kMaxBitmapPixels || image.pixels.size() != pixels * 3)
        std::abort();
}
