// The toolkit's headless backend: an OpenGL context from Mesa's EGL on the
// surfaceless platform (no window system, no display), drawing into an
// offscreen framebuffer of the window's size. PresentFrame reads the frame
// back, or the part of it that CropFramesTo keeps; the event loop reshapes
// and paints once, then writes the last frame presented to the PNG file named
// by WriteFramesTo.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drawing_memory.h"
#include "headless_output.h"
#include "opengl.h"
#include "png_file.h"
#include "printable.h"
#include "toolkit.h"
#include "toolkit_backend.h"

namespace {

unsigned g_mode = 0;
int g_width = 0, g_height = 0;  // the drawing area, as the program sees its window
int g_cropWidth = 0, g_cropHeight = 0;  // the picture kept of it; 0: all of it
EGLDisplay g_display = EGL_NO_DISPLAY;
std::string g_pngPath;
PresentedFrame g_frame;

// A failure after the window has opened, in the shape of the program's own
// lines, in the name it speaks by (its caller's, when it speaks for one).
[[noreturn]] void ExitWithError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, Printable(message).c_str());
    std::exit(1);
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

template <typename Call>
Status LookUp(const char* name, Call& call) {
    call = reinterpret_cast<Call>(eglGetProcAddress(name));
    if (!call) return Failure{std::string("OpenGL has no ") + name};
    return {};
}

Status StartContext() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return Failure{"EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)"};
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay = nullptr;
    const Status found = LookUp("eglGetPlatformDisplayEXT", getPlatformDisplay);
    if (!found) return found;
    g_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (g_display == EGL_NO_DISPLAY || !eglInitialize(g_display, nullptr, nullptr))
        return Failure{"EGL's surfaceless platform does not start"};
    if (!eglBindAPI(EGL_OPENGL_API)) return Failure{"EGL offers no desktop OpenGL"};
    // Any kind of surface (0, not the default of windows): none is made.
    const EGLint configWanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(g_display, configWanted, &config, 1, &configs) || configs < 1)
        return Failure{"EGL has no configuration for desktop OpenGL"};
    // The compatibility profile keeps immediate mode, which the drawing uses.
    const EGLint contextWanted[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                    EGL_NONE};
    const EGLContext context = eglCreateContext(g_display, config, EGL_NO_CONTEXT, contextWanted);
    if (context == EGL_NO_CONTEXT) return Failure{"EGL makes no OpenGL compatibility profile context"};
    // No surface: the context draws into the framebuffer object made next.
    if (!eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return Failure{"the OpenGL context cannot be made current without a surface"};
    return {};
}

Status CheckSizeFits() {
    GLint viewport[2] = {0, 0}, renderbuffer = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    const int widest = std::min(viewport[0], renderbuffer), tallest = std::min(viewport[1], renderbuffer);
    if (g_width >= 1 && g_height >= 1 && g_width <= widest && g_height <= tallest) return {};
    const std::string area = SizeText(g_width, g_height) + " drawing area";
    const std::string beyond = g_cropWidth ? SizeText(g_cropWidth, g_cropHeight) + " picture needs a " + area + ","
                                           : area + " is";
    return Failure{"a " + beyond + " beyond this context, which takes 1x1 to " + SizeText(widest, tallest)};
}

// msh's cap on the address space of a renderer that draws in software
// (QUILLMERE_RENDER_ADDRESS_SPACE_MIB): set once the context says which
// renderer draws, since a GPU's driver maps what its device needs, which
// no figure of ours foresees.
Status LimitSoftwareAddressSpace() {
    const char* given = std::getenv("QUILLMERE_RENDER_ADDRESS_SPACE_MIB");
    if (!given) return {};
    const char* drawing = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = drawing ? drawing : "";
    if (renderer.find("llvmpipe") == std::string::npos && renderer.find("softpipe") == std::string::npos) return {};
    char* end = nullptr;
    errno = 0;
    const unsigned long long mib = std::strtoull(given, &end, 10);
    if (!std::isdigit(static_cast<unsigned char>(*given)) || *end || errno || mib == 0 || mib > (1ull << 30))
        return Failure{std::string("QUILLMERE_RENDER_ADDRESS_SPACE_MIB is \"") + given + "\", not MiB from 1 to 2^30"};
    const rlimit limit{rlim_t(mib) << 20, rlim_t(mib) << 20};
    setrlimit(RLIMIT_AS, &limit);
    return {};
}

// Mesa short of address space may crash or hang anywhere, so a drawing area
// whose buffers would not fit in the limit given (RLIMIT_AS) is said at once.
Status CheckMemoryFits() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    const double needed = double(kDrawingBytesPerPixel) * g_width * g_height + double(kSoftwareRendererMiB << 20);
    if (needed <= double(limit.rlim_cur)) return {};
    return Failure{"the picture is too large for the memory given: its " + SizeText(g_width, g_height) +
                   " drawing area needs " + std::to_string(std::uint64_t(needed) >> 20) + " MiB, of " +
                   std::to_string(std::uint64_t(limit.rlim_cur) >> 20) + " MiB"};
}

// Where the picture's bottom-left pixel lies in the drawing area.
int CropLeft() { return (g_width - g_frame.width) / 2; }
int CropBottom() { return g_height - g_frame.height - (g_height - g_frame.height) / 2; }

// One colour buffer (RGBA, 8 bits a channel) and, when asked for, a 16-bit
// depth buffer, as a window of that display mode would have, both of the
// whole drawing area: a picture cut from it is read back from there. A
// framebuffer of the picture alone, under a viewport reaching beyond it,
// would take less memory (a 16000x100 picture 10 MB rather than the square's
// 1.5 GB), but the viewport transform rounds otherwise at another offset, and
// an edge pixel here and there falls the other way: the picture would not be
// the middle of the whole drawing area pixel for pixel. The square costs what
// a square picture of that side costs, within what the context takes.
Status MakeFramebuffer() {
    if (std::atoi(reinterpret_cast<const char*>(glGetString(GL_VERSION))) < 3)
        return Failure{"OpenGL 3.0 or later is needed for an offscreen framebuffer"};
    for (const auto& check : {CheckSizeFits, LimitSoftwareAddressSpace, CheckMemoryFits}) {
        const Status passed = check();
        if (!passed) return passed;
    }
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC attachRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkStatus = nullptr;
    // The first one missing is said.
    for (const Status& found : {LookUp("glGenFramebuffers", genFramebuffers), LookUp("glBindFramebuffer", bindFramebuffer),
                                LookUp("glGenRenderbuffers", genRenderbuffers),
                                LookUp("glBindRenderbuffer", bindRenderbuffer),
                                LookUp("glRenderbufferStorage", renderbufferStorage),
                                LookUp("glFramebufferRenderbuffer", attachRenderbuffer),
                                LookUp("glCheckFramebufferStatus", checkStatus)})
        if (!found) return found;

    GLuint framebuffer = 0;
    genFramebuffers(1, &framebuffer);
    bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const auto attach = [&](GLenum format, GLenum attachment) {
        GLuint buffer = 0;
        genRenderbuffers(1, &buffer);
        bindRenderbuffer(GL_RENDERBUFFER, buffer);
        renderbufferStorage(GL_RENDERBUFFER, format, g_width, g_height);
        attachRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
    };
    attach(GL_RGBA8, GL_COLOR_ATTACHMENT0);
    if (g_mode & kDisplayDepth16) attach(GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT);
    if (glGetError() != GL_NO_ERROR || checkStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return Failure{"OpenGL makes no " + SizeText(g_width, g_height) + " offscreen framebuffer"};
    return {};
}

void WriteLastFrame() {
    if (g_frame.pixels.empty()) ExitWithError(g_pngPath + ": no frame was presented to write to it");
    const Status written = WritePngFile(g_pngPath, g_frame.width, g_frame.height, g_frame.channels, g_frame.pixels);
    if (!written) ExitWithError(g_pngPath + ": " + written.reason());
}

}  // namespace

void WriteFramesTo(const char* pngPath) { g_pngPath = pngPath; }

void CropFramesTo(int width, int height) {
    g_cropWidth = width;
    g_cropHeight = height;
}

void KeepFrameAlpha() { g_frame.channels = 4; }

const PresentedFrame& LastFrame() { return g_frame; }

void SetDisplayMode(unsigned mode) { g_mode = mode; }

void SetWindowRect(int, int, int width, int height) {
    g_width = width;
    g_height = height;
}

Status OpenBackendWindow(const char*) {
    if (g_mode & kDisplayIndexColour) return Failure{"colour-index display mode: only RGBA is offered"};
    g_frame.width = g_cropWidth ? g_cropWidth : g_width;
    g_frame.height = g_cropHeight ? g_cropHeight : g_height;
    const Status started = StartContext();
    if (!started) return started;
    return MakeFramebuffer();
}

void DestroyBackendWindow() {
    if (g_display != EGL_NO_DISPLAY) eglTerminate(g_display);
}

// The loop paints exactly once, whatever is asked.
void RequestRepaint() {}

int RunEventLoop(DisplayHandler display) {
    // No events come headless: the reshape that a new window gets, then its paint.
    DispatchReshape(g_width, g_height);
    display();
    if (!g_pngPath.empty()) WriteLastFrame();
    return 0;
}

// The finished frame becomes the one shown (and written), as a buffer swap
// makes the back buffer the one shown.
void PresentFrame() {
    g_frame.pixels.resize(std::size_t(g_frame.width) * g_frame.height * g_frame.channels);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);  // rows unpadded, as the PNG writer takes them
    glReadPixels(CropLeft(), CropBottom(), g_frame.width, g_frame.height, g_frame.channels == 4 ? GL_RGBA : GL_RGB,
                 GL_UNSIGNED_BYTE, g_frame.pixels.data());
}
