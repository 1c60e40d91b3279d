// Quillmere: one triangle mesh, cel-shaded with a black outline, turned with the arrow keys.
#include "scene.h"
#include "toolkit.h"
#include "view_keys.h"

namespace {
constexpr unsigned kDisplayMode = kDisplayDoubleBuffer | kDisplayDepth16;  // RGBA
constexpr int kWindowSize = 400;
}  // namespace

int main(int, char**) {
    SetDisplayMode(kDisplayMode);
    SetWindowRect(0, 0, kWindowSize, kWindowSize);
    OpenWindow("Quillmere");
    OnReshape(Reshape);
    BindKey(kKeyLeft, RotateLeft);
    BindKey(kKeyRight, RotateRight);
    BindKey(kKeyUp, RotateUp);
    BindKey(kKeyDown, RotateDown);
    SetUpScene();
    RunEventLoop(DisplayFrame);
    return 0;
}
