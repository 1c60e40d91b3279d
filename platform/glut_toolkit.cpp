// The toolkit interface over freeglut.
#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "toolkit.h"
#include "virtual_keys.h"

namespace {

int g_window = 0;
ReshapeHandler g_reshape = nullptr;
std::vector<std::pair<int, KeyHandler>> g_keyBindings;

// freeglut's fatal errors (no display, no visual, no context) become the
// toolkit's one "Error:" line and a failed exit.
void ReportToolkitError(const char* format, va_list arguments) {
    std::fputs("Error: window toolkit: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    std::exit(1);
}

void InitialiseOnce() {
    static bool initialised = false;
    if (initialised) return;
    initialised = true;
    glutInitErrorFunc(ReportToolkitError);
    // The program reads no command line: freeglut sees none either.
    int argc = 1;
    char name[] = "quillmere";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
}

void DispatchKey(int virtualKey) {
    if (virtualKey == kNoVirtualKey) return;
    bool ran = false;
    // By index: a handler may bind further keys.
    for (std::size_t i = 0; i < g_keyBindings.size(); ++i) {
        if (g_keyBindings[i].first != virtualKey) continue;
        g_keyBindings[i].second();
        ran = true;
    }
    if (ran) glutPostRedisplay();
}

void OnCharacterKey(unsigned char character, int, int) {
    DispatchKey(VirtualKeyFromCharacter(character));
}

void OnSpecialKey(int key, int, int) { DispatchKey(VirtualKeyFromSpecial(key)); }

void OnGlutReshape(int width, int height) {
    if (g_reshape) g_reshape(width, height);
    glutPostRedisplay();
}

}  // namespace

void SetDisplayMode(unsigned mode) {
    InitialiseOnce();
    unsigned glutMode = (mode & kDisplayIndexColour) ? GLUT_INDEX : GLUT_RGBA;
    glutMode |= (mode & kDisplayDoubleBuffer) ? GLUT_DOUBLE : GLUT_SINGLE;
    if (mode & kDisplayDepth16) glutMode |= GLUT_DEPTH;
    glutInitDisplayMode(glutMode);
}

void SetWindowRect(int x, int y, int width, int height) {
    InitialiseOnce();
    glutInitWindowPosition(x, y);
    glutInitWindowSize(width, height);
}

bool OpenWindow(const char* title) {
    InitialiseOnce();
    g_window = glutCreateWindow(title);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutIgnoreKeyRepeat(0);
    glutKeyboardFunc(OnCharacterKey);
    glutSpecialFunc(OnSpecialKey);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearIndex(0.0f);
    glLoadIdentity();
    BindKey(kKeyEscape, QuitProgram);
    return g_window != 0;
}

void OnReshape(ReshapeHandler handler) {
    g_reshape = handler;
    glutReshapeFunc(OnGlutReshape);
}

void BindKey(int virtualKey, KeyHandler handler) { g_keyBindings.emplace_back(virtualKey, handler); }

int RunEventLoop(DisplayHandler display) {
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}

void PresentFrame() { glutSwapBuffers(); }

void QuitProgram() {
    if (g_window != 0) glutDestroyWindow(g_window);
    std::_Exit(0);
}
