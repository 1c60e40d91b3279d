// quillmere_render's command line, checked whole before any work.
#pragma once

#include <optional>

#include "animation_timing.h"
#include "banded_ramp.h"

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
    // Where the mesh and the ramp come from, for a program that runs the
    // renderer on what it has: without them, cylinder.msh and tex4.dib in
    // the working directory, as the viewer reads them.
    const char* stdinMeshName = nullptr;  // --stdin-mesh NAME: the mesh on standard input, said as NAME
    const char* rampPath = nullptr;       // --ramp FILE, read and said as named
    std::optional<RampBands> bands;       // --bands DARK,MIDDLE,BRIGHT: the ramp of those colours
    const char* speakAs = nullptr;        // --speak-as PROGRAM: the name its lines start with
    int readyFd = -1;  // --ready-fd FD: told (a byte, then its end) once the context takes the drawing area
};

// Every mistake ends the process with one line "PROGRAM: what is wrong" and
// status 2. "--" ends the options: OUT follows, whatever it looks like.
RenderOptions ParseRenderOptions(int argc, char** argv);
