// A small program on the window toolkit that logs what the toolkit calls, one
// line each, for the toolkit's tests.
#include <cstdio>
#include <cstring>

#include "opengl.h"
#include "toolkit.h"

namespace {

void Log(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Shows whether the clean-up registered for global objects ran.
struct CleanUpReporter {
    ~CleanUpReporter() { Log("global clean-up"); }
} g_cleanUpReporter;

void LogReshape(std::int32_t width, std::int32_t height) {
    std::printf("reshape %d %d\n", width, height);
    std::fflush(stdout);
}

void LogDisplay() {
    glClear(GL_COLOR_BUFFER_BIT);
    PresentFrame();
    Log("display");
}

// Without a reshape handler of its own, what the toolkit left the viewport at.
void LogViewportAndDisplay() {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::printf("viewport %d %d\n", viewport[2], viewport[3]);
    LogDisplay();
}

void FirstA() { Log("A first"); }
void SecondA() { Log("A second"); }
void Left() { Log("left"); }

}  // namespace

// With --no-reshape-handler it registers none and logs the viewport instead.
int main(int argc, char** argv) {
    const bool reshapeHandler = !(argc == 2 && std::strcmp(argv[1], "--no-reshape-handler") == 0);
    SetDisplayMode(kDisplayDoubleBuffer | kDisplayDepth16);
    SetWindowRect(0, 0, 400, 400);
    const Status opened = OpenWindow("Toolkit probe");
    if (!opened) {
        std::fprintf(stderr, "Error: window toolkit: %s\n", opened.reason().c_str());
        return 1;
    }
    if (reshapeHandler) OnReshape(LogReshape);
    BindKey('A', FirstA);
    BindKey(kKeyLeft, Left);
    BindKey('A', SecondA);
    const int result = RunEventLoop(reshapeHandler ? LogDisplay : LogViewportAndDisplay);
    std::printf("loop returned %d\n", result);
    return result;
}
