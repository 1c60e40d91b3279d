// The window toolkit that the program runs on: one window with a
// double-buffered OpenGL context, its reshape and key callbacks, the event
// loop and the buffer swap. Key codes are Windows virtual-key codes.
// Callbacks take no context argument and all run on the event loop's thread.
// Each backend (freeglut, ...) implements it in a library of its own; a
// program picks one at link time.
#pragma once

#include <cstdint>

#include "result.h"

// The virtual-key codes that the program binds.
constexpr int kKeyEscape = 27;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;

// Display mode bits for SetDisplayMode; without kDisplayIndexColour the
// visual is RGBA.
constexpr unsigned kDisplayIndexColour = 1;
constexpr unsigned kDisplayDoubleBuffer = 2;
constexpr unsigned kDisplayDepth16 = 256;

using ReshapeHandler = void (*)(std::int32_t width, std::int32_t height);
using KeyHandler = void (*)();
using DisplayHandler = void (*)();

// Before OpenWindow: the visual to ask for (the closest one is taken), and
// the window's outer top-left corner on the screen and its drawing area size.
void SetDisplayMode(unsigned mode);
void SetWindowRect(int x, int y, int width, int height);

// Creates and shows a resizable window, makes its GL context current, sets
// clear colour (0, 0, 0, 1) and clear index 0, loads the identity and binds
// Escape to QuitProgram. Fails when there is no display or no context, with
// the backend's words for it ("failed to open display ''"), which the
// program says in its own line.
Status OpenWindow(const char* title);

// Called once as the event loop starts, before the first paint, and after
// every resize; a repaint follows. Without a handler the viewport follows the
// drawing area.
void OnReshape(ReshapeHandler handler);

// Every key-down of virtualKey (repeats included, modifiers ignored) runs
// every handler bound to it, oldest first; then a repaint is requested
// unless one is pending.
void BindKey(int virtualKey, KeyHandler handler);

// Calls display for every paint; returns 0 once the window has been closed
// through the window system.
int RunEventLoop(DisplayHandler display);

// Asks for a paint unless one is pending.
void RequestRepaint();

// Swaps the front and back buffers.
void PresentFrame();

// Destroys the window and ends the process at once with status 0, without
// the clean-up registered for global objects.
[[noreturn]] void QuitProgram();
