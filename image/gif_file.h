// Writing an animation as a looping GIF file with giflib, replacing the file
// whole. Frames are asked for one at a time, so that none is held.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bitmap_writer.h"
#include "result.h"

struct GifAnimation {
    int width = 0, height = 0;  // 1 to 65535 each
    int frames = 0;             // at least 1
    int delayHundredths = 0;    // how long each frame shows, 0 to 65535
    std::vector<Rgb8> palette;  // the one palette of every frame: 1 to 256 colours
    int transparentIndex = -1;  // the palette entry that shows what lies behind, or -1
};

// Fills pixels (already width * height long) with frame's palette indices,
// each within the palette, stored bottom row first (as glReadPixels gives
// rows); frame counts from 0.
using GifFrameSource = std::function<void(int frame, std::vector<std::uint8_t>& pixels)>;

// Writes animation to path as a GIF89a that loops forever (the NETSCAPE2.0
// extension), each frame whole and (with a transparent entry) cleared before
// the next, as ReplacingFile writes: a link is followed, and the file is
// replaced only once complete. When it fails ("cannot write it: REASON"),
// path is as before.
Status WriteGifFile(const std::string& path, const GifAnimation& animation, const GifFrameSource& frame);
