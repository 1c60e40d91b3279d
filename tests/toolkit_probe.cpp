// A small program on the window toolkit that logs what the toolkit calls, one
// line each, for the toolkit's tests.
#include <cstdio>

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

void FirstA() { Log("A first"); }
void SecondA() { Log("A second"); }
void Left() { Log("left"); }

}  // namespace

int main() {
    SetDisplayMode(kDisplayDoubleBuffer | kDisplayDepth16);
    SetWindowRect(0, 0, 400, 400);
    OpenWindow("Toolkit probe");
    OnReshape(LogReshape);
    BindKey('A', FirstA);
    BindKey(kKeyLeft, Left);
    BindKey('A', SecondA);
    const int result = RunEventLoop(LogDisplay);
    std::printf("loop returned %d\n", result);
    return result;
}
