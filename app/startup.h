// The viewer's start-up, shared by every program that shows its picture.
#pragma once

#include "result.h"

// Asks for a double-buffered RGBA visual with a 16-bit depth buffer, opens the
// "Quillmere" window with a width x height drawing area at the screen's
// origin and installs Reshape and the arrow keys; fails as OpenWindow does.
Status OpenViewerWindow(int width, int height);
// OpenViewerWindow, then SetUpScene (which ends the process with status 1
// when the mesh can't be loaded).
Status StartViewer(int width, int height);
