// The seam between the code that every backend shares (toolkit.cpp) and one
// backend. Besides SetDisplayMode, SetWindowRect, RunEventLoop, RequestRepaint
// and PresentFrame of toolkit.h, a backend defines the first two functions
// here, and its event loop calls the last two.
#pragma once

#include <cstdint>

#include "result.h"

// Creates and shows the window and makes its GL context current, or fails
// with the reason, printing nothing.
Status OpenBackendWindow(const char* title);
// Destroys the window, if there is one.
void DestroyBackendWindow();

// The reshape handler (without one, the viewport to the new size), then a
// repaint.
void DispatchReshape(std::int32_t width, std::int32_t height);
// Every handler bound to the code, oldest first, then a repaint if any ran.
void DispatchKey(int virtualKey);
