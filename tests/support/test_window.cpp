#include "test_window.h"

#include <cstdio>
#include <cstdlib>

#include "toolkit.h"

void OpenTestWindowOnce(const char* title) {
    static bool opened = false;
    if (opened) return;
    SetDisplayMode(kDisplayDoubleBuffer | kDisplayDepth16);
    SetWindowRect(0, 0, kTestWindowSize, kTestWindowSize);
    const Status window = OpenWindow(title);
    if (!window) {
        // The tests ask for a display first: without a window none can run.
        std::fprintf(stderr, "Error: window toolkit: %s\n", window.reason().c_str());
        std::exit(1);
    }
    opened = true;
}
