// The renderer's turntable: the model drawn at evenly spaced turns about the
// vertical axis, each frame handed to a looping GIF file as it is drawn.
#pragma once

#include <vector>

#include "bitmap_writer.h"
#include "result.h"

struct Turntable {
    const char* gifPath = nullptr;
    int frames = 1;  // frame k at yaw + k * 360 / frames degrees
    float yaw = 0.0f;
    int delayHundredths = 0;  // each frame's
    // The background as the GIF's transparent colour: frames read back as RGBA.
    bool transparent = false;
    std::vector<Rgb8> rampColours;  // the ramp's colours that the shading can draw
};

// Draws every frame through DisplayFrame, for the scene set up, and writes
// them to the GIF file as WriteGifFile does. Its answer: whether the frames
// were quantised, having more colours than one GIF palette holds.
Result<bool> WriteTurntable(const Turntable& turntable);
