// Writing 24-bit Windows bitmaps (file header plus 40-byte info header).
#pragma once

#include <cstdint>
#include <vector>

struct Rgb8 {
    std::uint8_t red, green, blue;
};

// pixels: width * height colours, the first stored row (the bottom row of the
// picture) first; fileName is UTF-8. True only when every byte and the file's
// name reached the disk. A regular file is replaced only after a complete
// write (replacing_file.h), so a failure leaves it as it was.
bool WriteBitmap24(const char* fileName, int width, int height, const std::vector<Rgb8>& pixels);
