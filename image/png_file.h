// Writing a picture as a PNG file with libpng, replacing the file whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "result.h"

// Writes width x height pixels of 8-bit RGB (channels 3) or RGBA (channels
// 4), stored bottom row first with no padding (as glReadPixels gives them),
// to path as an 8-bit PNG of the same channels, rows top to bottom, as
// ReplacingFile writes: a link is followed, and the file is replaced only
// once complete. When it fails ("cannot write it: REASON"), path is as before.
Status WritePngFile(const std::string& path, int width, int height, int channels,
                    const std::vector<std::uint8_t>& bottomUpPixels);
