// The toolkit's freeglut backend.
#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "glut_keys.h"
#include "toolkit.h"
#include "toolkit_backend.h"

namespace {

// GLUT numbers windows from 1, so 0 means that none has been created yet.
int g_window = 0;

// freeglut's fatal errors (no display, no visual, no context) become the
// toolkit's one "Error:" line and a failed exit.
void ExitWithToolkitError(const char* format, va_list arguments) {
    std::fputs("Error: window toolkit: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    // freeglut leaves ending the process to a handler set by the program; returning would let it
    // carry on after a fatal error.
    std::exit(1);
}

// SetDisplayMode, SetWindowRect and OpenBackendWindow all start here, so any of them may come
// first; freeglut treats a second glutInit as a fatal error.
void InitialiseOnce() {
    static bool initialised = false;
    if (initialised) return;
    initialised = true;
    // Set before glutInit, which opens the display and can already fail.
    glutInitErrorFunc(ExitWithToolkitError);
    // The program reads no command line: freeglut sees none either.
    int argc = 1;
    char name[] = "quillmere";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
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

void OpenBackendWindow(const char* title) {
    InitialiseOnce();
    g_window = glutCreateWindow(title);
    // By default freeglut ends the process when the window is closed; with this, glutMainLoop
    // returns and RunEventLoop can give its 0.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    // Zero means not ignoring: a held key keeps sending key-downs.
    glutIgnoreKeyRepeat(0);
    // Callbacks belong to the current window, which glutCreateWindow has just set.
    glutKeyboardFunc(OnCharacterKey);
    glutSpecialFunc(OnSpecialKey);
    glutReshapeFunc(OnGlutReshape);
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
