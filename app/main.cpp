// Quillmere: one triangle mesh, cel-shaded with a black outline, turned with the arrow keys.
#include <cstdio>

#include "scene.h"
#include "startup.h"
#include "toolkit.h"

namespace {
constexpr int kWindowSize = 400;
}  // namespace

int main(int, char**) {
    const Status started = StartViewer(kWindowSize, kWindowSize);
    if (!started) {
        std::fprintf(stderr, "Error: window toolkit: %s\n", started.reason().c_str());
        return 1;
    }
    RunEventLoop(DisplayFrame);
    return 0;
}
