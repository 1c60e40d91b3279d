// Writing 24-bit Windows bitmaps (file header plus 40-byte info header).
#pragma once

#include <cstdint>
#include <vector>

#include "result.h"

struct Rgb8 {
    std::uint8_t red, green, blue;
};

// pixels: width * height colours, the first stored row (the bottom row of the
// picture) first; fileName is UTF-8. Succeeds only when every byte and the
// file's name reached the disk ("cannot write it: REASON" otherwise). A regular file is replaced only after a complete
// write (replacing_file.h), so a failure leaves it as it was.
Status WriteBitmap24(const char* fileName, int width, int height, const std::vector<Rgb8>& pixels);
