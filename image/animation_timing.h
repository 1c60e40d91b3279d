// How many frames an animation may have and how fast they may run, checked
// alike by msh and by the renderer that draws them.
#pragma once

// Frames are written as they are drawn, so the count bounds the time a run
// takes, not its memory: 3600 is a frame every tenth of a degree.
constexpr int kMaxAnimationFrames = 3600;

// A GIF counts a frame's delay in hundredths of a second, and browsers slow
// delays under 2 down to 10: 50 frames a second at most.
constexpr int kMinFramesPerSecond = 1;
constexpr int kMaxFramesPerSecond = 50;
constexpr int kDefaultFramesPerSecond = 12;

// 1 / framesPerSecond seconds to the nearest hundredth, halves up (12 a
// second: 8, so 12.5 frames show a second).
constexpr int DelayInHundredths(int framesPerSecond) { return (200 + framesPerSecond) / (2 * framesPerSecond); }
