/*
 * Opens the window and ties the reshape and arrow-key handlers to it, then sets up the scene, in
 * that order because SetUpDrawing needs the window's OpenGL context.
 */
#include "startup.h"

#include "scene.h"
#include "toolkit.h"
#include "view_keys.h"

namespace {
constexpr unsigned kDisplayMode = kDisplayDoubleBuffer | kDisplayDepth16;  // RGBA
}  // namespace

void OpenViewerWindow(int width, int height) {
    SetDisplayMode(kDisplayMode);
    SetWindowRect(0, 0, width, height);
    OpenWindow("Quillmere");
    OnReshape(Reshape);
    BindKey(kKeyLeft, RotateLeft);
    BindKey(kKeyRight, RotateRight);
    BindKey(kKeyUp, RotateUp);
    BindKey(kKeyDown, RotateDown);
}

void StartViewer(int width, int height) {
    OpenViewerWindow(width, height);
    SetUpScene();
}
