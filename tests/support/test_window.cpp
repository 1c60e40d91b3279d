/*
 * Opens one double-buffered window per process; a static flag makes later calls return at once.
 */
#include "test_window.h"

#include "toolkit.h"

void OpenTestWindowOnce(const char* title) {
    static bool opened = false;
    if (opened) return;
    SetDisplayMode(kDisplayDoubleBuffer | kDisplayDepth16);
    SetWindowRect(0, 0, kTestWindowSize, kTestWindowSize);
    OpenWindow(title);
    opened = true;
}
