// What every backend shares: the GL state that a new window starts with, the
// key bindings and their dispatch, the reshape handler, and quitting.
#include <cstdlib>
#include <utility>
#include <vector>

#include "opengl.h"
#include "toolkit.h"
#include "toolkit_backend.h"

namespace {
ReshapeHandler g_reshape = nullptr;
std::vector<std::pair<int, KeyHandler>> g_keyBindings;
}  // namespace

Status OpenWindow(const char* title) {
    const Status opened = OpenBackendWindow(title);
    if (!opened) return opened;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearIndex(0.0f);
    glLoadIdentity();
    BindKey(kKeyEscape, QuitProgram);
    return {};
}

void OnReshape(ReshapeHandler handler) { g_reshape = handler; }

void BindKey(int virtualKey, KeyHandler handler) { g_keyBindings.emplace_back(virtualKey, handler); }

void QuitProgram() {
    DestroyBackendWindow();
    std::_Exit(0);
}

void DispatchReshape(std::int32_t width, std::int32_t height) {
    if (g_reshape) {
        g_reshape(width, height);
    } else {
        glViewport(0, 0, width, height);  // what toolkits do without a handler
    }
    RequestRepaint();
}

void DispatchKey(int virtualKey) {
    bool ran = false;
    // By index: a handler may bind further keys.
    for (std::size_t i = 0; i < g_keyBindings.size(); ++i) {
        if (g_keyBindings[i].first != virtualKey) continue;
        g_keyBindings[i].second();
        ran = true;
    }
    if (ran) RequestRepaint();
}
