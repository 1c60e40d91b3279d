// The toolkit's native Windows backend: one Win32 window with a WGL context.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "toolkit.h"
#include "toolkit_backend.h"
#include "utf16.h"

namespace {

constexpr wchar_t kWindowClass[] = L"Quillmere";

unsigned g_mode = 0;
RECT g_rect{0, 0, 300, 300};  // the outer top-left corner and the drawing area's size
HWND g_window = nullptr;
HDC g_deviceContext = nullptr;
HGLRC g_glContext = nullptr;
DisplayHandler g_display = nullptr;
// The drawing area last passed to reshape; a WM_SIZE that keeps it (a move,
// a restore) is no resize.
int g_shownWidth = -1, g_shownHeight = -1;

// What failed, with the system's code for the last error.
Failure WindowsFailure(const char* what) {
    const DWORD error = GetLastError();
    return Failure{std::string(what) + " (Windows error " + std::to_string(error) + ")"};
}

void ReshapeIfResized(int width, int height) {
    if (width == g_shownWidth && height == g_shownHeight) return;
    g_shownWidth = width;
    g_shownHeight = height;
    DispatchReshape(width, height);
}

// The window's own device context (CS_OWNDC) goes with it; the GL context
// must be let go of first.
void ReleaseGlContext() {
    wglMakeCurrent(nullptr, nullptr);
    if (g_glContext) wglDeleteContext(g_glContext);
    g_glContext = nullptr;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // Reshapes wait for the loop, which starts with one of its own.
            if (g_display && wParam != SIZE_MINIMIZED) ReshapeIfResized(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_ERASEBKGND:
            return 1;  // every paint clears the whole drawing area itself
        case WM_PAINT:
            ValidateRect(window, nullptr);
            if (g_display) g_display();
            return 0;
        case WM_KEYDOWN:
            DispatchKey(int(wParam));
            return 0;
        case WM_SYSKEYDOWN:  // a key with Alt held: modifiers are ignored
            DispatchKey(int(wParam));
            return DefWindowProcW(window, message, wParam, lParam);  // Alt+F4 still closes
        case WM_DESTROY:
            ReleaseGlContext();
            g_window = nullptr;
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

Status RegisterWindowClass() {
    WNDCLASSW windowClass{};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;  // GL needs a device context of its own
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassW(&windowClass)) return WindowsFailure("cannot register the window class");
    return {};
}

Status ChooseAndSetPixelFormat() {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if (g_mode & kDisplayDoubleBuffer) format.dwFlags |= PFD_DOUBLEBUFFER;
    format.iPixelType = (g_mode & kDisplayIndexColour) ? PFD_TYPE_COLORINDEX : PFD_TYPE_RGBA;
    format.cColorBits = 24;
    format.cDepthBits = (g_mode & kDisplayDepth16) ? 16 : 0;
    format.iLayerType = PFD_MAIN_PLANE;
    const int chosen = ChoosePixelFormat(g_deviceContext, &format);
    if (chosen == 0) return WindowsFailure("no pixel format for OpenGL");
    if (!SetPixelFormat(g_deviceContext, chosen, &format)) return WindowsFailure("cannot set the pixel format");
    return {};
}

}  // namespace

void SetDisplayMode(unsigned mode) { g_mode = mode; }

void SetWindowRect(int x, int y, int width, int height) { g_rect = RECT{x, y, x + width, y + height}; }

Status OpenBackendWindow(const char* title) {
    const Status registered = RegisterWindowClass();
    if (!registered) return registered;
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    // The frame goes round the drawing area; its outer corner is then moved
    // back to the asked-for place.
    RECT outer = g_rect;
    if (!AdjustWindowRect(&outer, style, FALSE)) return WindowsFailure("cannot size the window");
    g_window = CreateWindowExW(0, kWindowClass, Utf16FromUtf8(title).c_str(), style, g_rect.left, g_rect.top,
                               outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!g_window) return WindowsFailure("cannot create the window");
    g_deviceContext = GetDC(g_window);
    if (!g_deviceContext) return WindowsFailure("no device context for the window");
    const Status formatSet = ChooseAndSetPixelFormat();
    if (!formatSet) return formatSet;
    g_glContext = wglCreateContext(g_deviceContext);
    if (!g_glContext) return WindowsFailure("cannot create an OpenGL context");
    if (!wglMakeCurrent(g_deviceContext, g_glContext)) return WindowsFailure("cannot make the OpenGL context current");
    ShowWindow(g_window, SW_SHOW);
    return {};
}

void DestroyBackendWindow() {
    if (g_window) DestroyWindow(g_window);
}

void RequestRepaint() {
    // Windows merges invalidated areas into one pending WM_PAINT.
    if (g_window) InvalidateRect(g_window, nullptr, FALSE);
}

int RunEventLoop(DisplayHandler display) {
    g_display = display;
    RECT client;
    GetClientRect(g_window, &client);
    ReshapeIfResized(client.right, client.bottom);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}

void PresentFrame() { SwapBuffers(g_deviceContext); }
