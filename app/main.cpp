// Quillmere: one triangle mesh, cel-shaded with a black outline, turned with the arrow keys.
#include "scene.h"
#include "startup.h"
#include "toolkit.h"

namespace {
constexpr int kWindowSize = 400;
}  // namespace

int main(int, char**) {
    StartViewer(kWindowSize, kWindowSize);
    RunEventLoop(DisplayFrame);
    return 0;
}
