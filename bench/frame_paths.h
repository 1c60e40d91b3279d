// One frame of the viewer and the floor it is held against: the same
// vertices sent bare, in the same two passes with the same GL state, from a
// flat array with a fixed texture coordinate.
#pragma once

#include <string>

// Opens the benchmark's window (needs an X display) and makes the ramp from
// "tex4.dib" in the working folder, as the viewer's scene set-up does.
void OpenFrameWindow();

struct FrameTimes {
    double frame, frameFloor;  // each to glFinish
};

// Loads the mesh file into the viewer's mesh and sets a view where both
// turns matter; exits with a message when it can't be loaded.
void PrepareFrames(const std::string& meshPath);
// One frame of each kind.
FrameTimes TimeFrames();
// One viewer frame ended by reading one pixel back, as the web page's frame
// is timed beside it.
double TimeReadFrame();
