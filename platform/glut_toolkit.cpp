// The toolkit's freeglut backend.
#include <GL/freeglut.h>

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "glut_keys.h"
#include "toolkit.h"
#include "toolkit_backend.h"

namespace {

int g_window = 0;
// freeglut's own defaults, until the program sets them: the window system
// places the window.
unsigned g_glutMode = GLUT_RGBA | GLUT_SINGLE | GLUT_DEPTH;
int g_x = -1, g_y = -1, g_width = 300, g_height = 300;

// freeglut ends the process once its error handler returns. While the
// window opens, its fatal errors (no display, no visual, no context) jump
// back to OpenBackendWindow as the reason it failed; later ones are the
// toolkit's one "Error:" line and a failed exit, as the program's own would be.
std::jmp_buf* g_opening = nullptr;
std::string g_openFailure;

std::string Formatted(const char* format, va_list arguments) {
    va_list measuring;
    va_copy(measuring, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (size < 0) return format;
    std::string text(std::size_t(size) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(std::size_t(size));
    return text;
}

void OnToolkitError(const char* format, va_list arguments) {
    if (g_opening) {
        g_openFailure = Formatted(format, arguments);
        std::longjmp(*g_opening, 1);  // over freeglut's C frames alone
    }
    std::fprintf(stderr, "Error: window toolkit: %s\n", Formatted(format, arguments).c_str());
    std::exit(1);
}

void DispatchMappedKey(int virtualKey) {
    if (virtualKey != kNoVirtualKey) DispatchKey(virtualKey);
}

void OnCharacterKey(unsigned char character, int, int) {
    DispatchMappedKey(VirtualKeyFromCharacter(character));
}

void OnSpecialKey(int key, int, int) { DispatchMappedKey(VirtualKeyFromSpecial(key)); }

void OnGlutReshape(int width, int height) { DispatchReshape(width, height); }

}  // namespace

void SetDisplayMode(unsigned mode) {
    g_glutMode = (mode & kDisplayIndexColour) ? GLUT_INDEX : GLUT_RGBA;
    g_glutMode |= (mode & kDisplayDoubleBuffer) ? GLUT_DOUBLE : GLUT_SINGLE;
    if (mode & kDisplayDepth16) g_glutMode |= GLUT_DEPTH;
}

void SetWindowRect(int x, int y, int width, int height) {
    g_x = x;
    g_y = y;
    g_width = width;
    g_height = height;
}

Status OpenBackendWindow(const char* title) {
    std::jmp_buf opening;
    if (setjmp(opening) != 0) {
        g_opening = nullptr;
        return Failure{g_openFailure};
    }
    g_opening = &opening;
    glutInitErrorFunc(OnToolkitError);
    // Once a process: freeglut refuses to start twice. The program reads no
    // command line: freeglut sees none either.
    static bool initialised = false;
    if (!initialised) {
        int argc = 1;
        char name[] = "quillmere";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        initialised = true;
    }
    glutInitDisplayMode(g_glutMode);
    glutInitWindowPosition(g_x, g_y);
    glutInitWindowSize(g_width, g_height);
    g_window = glutCreateWindow(title);
    g_opening = nullptr;
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutIgnoreKeyRepeat(0);
    glutKeyboardFunc(OnCharacterKey);
    glutSpecialFunc(OnSpecialKey);
    glutReshapeFunc(OnGlutReshape);
    return {};
}

void DestroyBackendWindow() {
    if (g_window != 0) glutDestroyWindow(g_window);
}

void RequestRepaint() { glutPostRedisplay(); }

int RunEventLoop(DisplayHandler display) {
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}

void PresentFrame() { glutSwapBuffers(); }
