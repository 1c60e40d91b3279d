// quillmere_render's command line, checked whole before any work.
#pragma once

#include "animation_timing.h"

struct RenderOptions {
    const char* outPath = nullptr;  // ends in .png, or .gif with a turntable
    // The drawing area (--size), or with cropped the picture (--picture),
    // cut from the middle of a square drawing area of the larger side.
    int width = 400, height = 400;
    bool cropped = false;
    float yaw = 0.0f, pitch = 0.0f;
    bool transparent = false;  // --background transparent
    int turntableFrames = 0;   // 0: one picture
    int framesPerSecond = kDefaultFramesPerSecond;
};

// Every mistake ends the process with one line "PROGRAM: what is wrong" and
// status 2.
RenderOptions ParseRenderOptions(int argc, char** argv);
