/*
 * Opens the window and connects reshaping and the arrow keys to it; StartViewer then adds the
 * scene.
 */
#include "startup.h"

#include "scene.h"
#include "toolkit.h"
#include "view_keys.h"

namespace {
constexpr unsigned kDisplayMode = kDisplayDoubleBuffer | kDisplayDepth16;  // RGBA
}  // namespace

Status OpenViewerWindow(int width, int height) {
    SetDisplayMode(kDisplayMode);
    SetWindowRect(0, 0, width, height);
    const Status opened = OpenWindow("Quillmere");
    if (!opened) return opened;
    OnReshape(Reshape);
    BindKey(kKeyLeft, RotateLeft);
    BindKey(kKeyRight, RotateRight);
    BindKey(kKeyUp, RotateUp);
    BindKey(kKeyDown, RotateDown);
    return {};
}

Status StartViewer(int width, int height) {
    const Status opened = OpenViewerWindow(width, height);
    if (!opened) return opened;
    // Its drawing set-up makes OpenGL calls, so a failed opening has to return before this.
    SetUpScene();
    return {};
}
