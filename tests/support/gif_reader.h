// GIF files read back with giflib (DGifSlurp), to check what a program wrote.
#pragma once

#include <string>
#include <vector>

#include "window_program.h"

struct GifFrame {
    Screenshot picture;            // each pixel in its palette colour
    std::vector<bool> seeThrough;  // by pixel, top to bottom: the transparent entry
    int delayHundredths = -1;      // -1: no graphics control block
    int disposal = 0;              // giflib's DISPOSE_*
    int transparentIndex = -1;     // the palette entry that is see-through, or -1
};

struct GifRead {
    int width = 0, height = 0;
    int paletteColours = 0;      // the global palette's entries
    int backgroundIndex = 0;     // the entry a frame is cleared to
    bool loopsForever = false;   // a NETSCAPE2.0 extension with loop count 0
    bool localPalettes = false;  // some frame has one of its own
    std::vector<GifFrame> frames;
};

// Reads the whole file; false (and why in error) when giflib does not take it.
bool ReadGifFile(const std::string& path, GifRead& gif, std::string& error);
