// What only the headless backend offers: the picture kept of the drawing
// area, the frames presented, and where its picture goes.
#pragma once

#include <cstdint>
#include <vector>

// Before OpenWindow: the picture is the centre width x height pixels of the
// drawing area (SetWindowRect's size, at least that large both ways; where a
// margin is odd, its extra pixel is to the right or at the bottom). The
// program draws the whole area as usual; only the picture is kept. Without
// this call the picture is the whole drawing area.
void CropFramesTo(int width, int height);

// Before OpenWindow: frames are read back with their alpha, as RGBA.
void KeepFrameAlpha();

struct PresentedFrame {
    int width = 0, height = 0;  // the picture's
    int channels = 3;           // 3: RGB, 4: RGBA (KeepFrameAlpha)
    // 8 bits a channel, rows unpadded, bottom row first; empty before the
    // first PresentFrame.
    std::vector<std::uint8_t> pixels;
};

// The last frame presented, which the next PresentFrame replaces.
const PresentedFrame& LastFrame();

// Before RunEventLoop: once the loop ends, the last frame presented is
// written to pngPath as an 8-bit RGB PNG, or RGBA after KeepFrameAlpha (rows
// top to bottom). If that fails, one line "PROGRAM: PNGPATH: cannot write
// it: REASON" on standard error, no file at pngPath, and the process ends
// with status 1. The backend's other failures are lines "PROGRAM: ..." with
// that status.
void WriteFramesTo(const char* pngPath);
