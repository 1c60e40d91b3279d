// The toolkit's web backend: the page's canvas through emscripten's html5.h.
// The program's loop is the browser's: painting runs in animation frames,
// keys in the canvas's own events.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "toolkit.h"
#include "toolkit_backend.h"
#include "web_canvas.h"

extern "C" int quillmere_create_canvas_context(int depth);

namespace {

constexpr char kCanvas[] = "#canvas";

unsigned g_displayMode = 0;
int g_width = 0;
int g_height = 0;
DisplayHandler g_display = nullptr;
bool g_repaintPending = false;

EM_BOOL Paint(double, void*) {
    g_repaintPending = false;
    if (g_display) g_display();
    return EM_FALSE;
}

// Only the arrows are the viewer's; every other key stays the page's (Tab,
// shortcuts), Escape too: a page has no window to close. So do the arrows
// with Alt, Control or Meta, the browser's own (back, forward). The DOM's
// key codes of the arrows are the virtual-key codes.
EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    const int code = static_cast<int>(event->keyCode);
    if (code < kKeyLeft || code > kKeyDown || event->altKey || event->ctrlKey || event->metaKey) return EM_FALSE;
    DispatchKey(code);
    return EM_TRUE;  // no scrolling of the page as well
}

}  // namespace

void SetDisplayMode(unsigned mode) { g_displayMode = mode; }

void SetWindowRect(int, int, int width, int height) {
    g_width = width;
    g_height = height;
}

Status OpenBackendWindow(const char*) {
    emscripten_set_canvas_element_size(kCanvas, g_width, g_height);
    if (!quillmere_create_canvas_context(g_displayMode & kDisplayDepth16))
        return Failure{"this browser gives the page no WebGL context"};
    emscripten_set_keydown_callback(kCanvas, nullptr, EM_FALSE, OnKeyDown);
    return {};
}

void DestroyBackendWindow() {}

void RequestRepaint() {
    if (g_repaintPending) return;
    g_repaintPending = true;
    emscripten_request_animation_frame(Paint, nullptr);
}

int RunEventLoop(DisplayHandler display) {
    g_display = display;
    DispatchReshape(g_width, g_height);
    // The browser runs the loop: main ends here, the program lives on.
    emscripten_exit_with_live_runtime();
    return 0;
}

void PresentFrame() {}  // the browser shows the canvas once the task ends

void SetCanvasSize(int width, int height) {
    g_width = width;
    g_height = height;
    emscripten_set_canvas_element_size(kCanvas, width, height);
    EM_ASM({ Module['canvas'].style.width = $0 + 'px'; Module['canvas'].style.height = $1 + 'px'; }, width, height);
    DispatchReshape(width, height);
}
