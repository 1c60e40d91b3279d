// msh render's options for the file it writes: a see-through background, and
// a turntable written as a GIF instead of one picture as a PNG.
#pragma once

#include <string>

#include "result.h"

// --background's value: "transparent" alone.
Status CheckBackground(const std::string& text);
// --turntable's frame count and --fps's frame rate: whole numbers within
// animation_timing.h's bounds.
Status CheckTurntableFrames(const std::string& text);
Status CheckFramesPerSecond(const std::string& text);
// OUT ends in .gif (any case) exactly when a turntable is asked for, and a
// frame rate comes only with a turntable.
Status CheckAnimationPairing(const std::string& out, bool turntable, bool framesPerSecond);
