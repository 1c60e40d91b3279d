// quillmere_render OUT.png [--size WxH] [--yaw DEG] [--pitch DEG]: the picture
// that the viewer shows at those view angles and drawing-area size, drawn
// without a window or display into a PNG file; or with --picture a picture of
// that size with the model's proportions, with --background transparent its
// background see-through, with --turntable N a looping GIF of N turns. Reads
// cylinder.msh and tex4.dib from the folder it starts in, as the viewer does,
// unless told where they come from: the mesh on standard input (--stdin-mesh
// NAME), the ramp from a file where it is (--ramp FILE) or made of three
// colours (--bands), for a program that hands it what it has (msh). A
// picture is all it is for: anything that would spoil it ends the run with
// one line "quillmere_render: FILE: what went wrong" (FILE as it was named,
// the program's name as --speak-as gives it) and no OUT. With --ready-fd it
// tells its caller once its context has taken the drawing area, before it
// reads the mesh, so that a size it refuses costs no model.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "banded_ramp.h"
#include "bitmap_image.h"
#include "file_names.h"
#include "globals.h"
#include "headless_output.h"
#include "mesh_file.h"
#include "printable.h"
#include "render_request.h"
#include "scene.h"
#include "shade_ramp.h"
#include "startup.h"
#include "temporary_files.h"
#include "toolkit.h"
#include "turntable.h"
#include "view_geometry.h"

namespace {

Turntable g_turntable;

void Say(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, Printable(message).c_str());
}

// A file that spoils the picture: one line naming it, status 1.
[[noreturn]] void ExitWithError(const char* fileName, const std::string& what) {
    Say(std::string(fileName) + ": " + what);
    std::exit(1);
}

// The viewer's reader says nothing of why a file does not open; opening it
// first gets the system's reason.
void CheckOpens(const char* fileName) {
    std::FILE* file = OpenFile(fileName, "rb");
    if (!file) ExitWithError(fileName, std::string("cannot open it: ") + std::strerror(errno));
    std::fclose(file);
}

void LoadMesh(const RenderRequest& request) {
    const bool fromStdin = !request.stdinMeshName.empty();
    const char* name = fromStdin ? request.stdinMeshName.c_str() : kMeshFileName;
    Status read;
    if (fromStdin) {
        read = ReadMeshFile(stdin, g_mesh.triangles, g_mesh.triangleCount);
    } else {
        CheckOpens(kMeshFileName);
        read = ReadMeshFile(kMeshFileName, g_mesh.triangles, g_mesh.triangleCount);
    }
    // A model too large for the memory given is no fault of its file.
    if (!read) ExitWithError(name, read.reason() == kMeshFileOutOfMemory ? read.reason() : "is not a complete mesh file");
}

struct Ramp {
    ImageRecord image;
    std::string name;  // what its lines call it
};

Ramp ReadRamp(const RenderRequest& request) {
    if (request.bands) return Ramp{BandedRampImage(*request.bands), "the ramp of --bands"};
    const char* name = request.rampPath.empty() ? kRampFileName : request.rampPath.c_str();
    CheckOpens(name);
    Result<ImageRecord> read = ReadBitmapFile(name);
    if (!read) ExitWithError(name, read.reason() == kBitmapNotOpened ? "cannot read it" : read.reason());
    return Ramp{std::move(*read), name};
}

// The caller waiting on fd learns that the context took the drawing area:
// a byte, then the end.
void SayReady(int fd) {
    if (fd < 0) return;
    const char ready = '\n';
    while (write(fd, &ready, 1) < 0 && errno == EINTR) {
    }
    close(fd);
}

// The event loop's one paint: every frame of the turntable.
void DrawTurntable() {
    const Result<bool> quantised = WriteTurntable(g_turntable);
    if (!quantised) ExitWithError(g_turntable.gifPath, quantised.reason());
    if (*quantised)
        Say(std::string(g_turntable.gifPath) +
            ": its frames have more colours than one GIF palette holds (256): they are quantised");
}

int Render(const RenderRequest& request) {
    const float yaw = WithinOneTurn(request.yawDegrees);
    g_rotationY = yaw;
    g_rotationX = WithinOneTurn(request.pitchDegrees);
    if (request.transparent) KeepFrameAlpha();
    // A picture is the middle of a square drawing area of its larger side.
    const int side = std::max(request.width, request.height);
    if (request.cropped) CropFramesTo(request.width, request.height);
    // The context first: a drawing area it can't take is said before any
    // mesh is read, and its caller, told it took it, then imports the model.
    const Status opened =
        OpenViewerWindow(request.cropped ? side : request.width, request.cropped ? side : request.height);
    if (!opened) return Say(opened.reason()), 1;
    SayReady(request.readyFd);
    LoadMesh(request);
    Ramp ramp = ReadRamp(request);
    if (!OpenGlTakesRamp(ramp.image))
        ExitWithError(ramp.name.c_str(),
                      "OpenGL refuses it as a shading ramp (" + std::to_string(ramp.image.width) + " pixels wide)");
    const std::vector<Rgb8> colours = RampColoursDrawn(ramp.image);
    SetUpDrawing(std::move(ramp.image));
    if (!request.turntableFrames) {
        WriteFramesTo(request.out.c_str());
        return RunEventLoop(DisplayFrame);
    }
    g_turntable = Turntable{request.out.c_str(), request.turntableFrames, yaw,
                            DelayInHundredths(request.FramesPerSecond()), request.transparent, colours};
    return RunEventLoop(DrawTurntable);
}

}  // namespace

int main(int argc, char** argv) {
    RemoveTemporariesOnSignals();  // a signal during the write leaves nothing beside OUT
    const Result<RenderRequest> request = ParseRenderRequest(std::vector<std::string>(argv + 1, argv + argc));
    // Every line from here on, the toolkit's too, in its caller's name.
    if (request && !request->speakAs.empty()) program_invocation_short_name = const_cast<char*>(request->speakAs.c_str());
    // A command line that can't be used: one line, status 2.
    if (!request) return Say(request.reason()), 2;
    if (request->readyFd >= 0 && fcntl(request->readyFd, F_GETFD) < 0)
        return Say(ReadyFdMistake(std::to_string(request->readyFd))), 2;
    try {
        return Render(*request);
    } catch (const std::bad_alloc&) {
        ExitWithError(request->out.c_str(), "the picture is too large for the memory given");
    }
}
