// quillmere_render OUT.png [--size WxH] [--yaw DEG] [--pitch DEG]: the picture
// that the viewer shows at those view angles and drawing-area size, drawn
// without a window or display into a PNG file; or with --picture a picture of
// that size with the model's proportions, with --background transparent its
// background see-through, with --turntable N a looping GIF of N turns. Reads
// cylinder.msh and tex4.dib from the folder it starts in, as the viewer does,
// but a picture is all it is for: anything that would spoil it ends the run
// with one line "quillmere_render: FILE: what went wrong" and no OUT.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bitmap_image.h"
#include "file_names.h"
#include "globals.h"
#include "headless_output.h"
#include "mesh_file.h"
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
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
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

void LoadMesh() {
    CheckOpens(kMeshFileName);
    const Status read = ReadMeshFile(kMeshFileName, g_mesh.triangles, g_mesh.triangleCount);
    // A model too large for the memory given is no fault of its file.
    if (!read)
        ExitWithError(kMeshFileName, read.reason() == kMeshFileOutOfMemory ? read.reason() : "is not a complete mesh file");
}

ImageRecord ReadRamp() {
    CheckOpens(kRampFileName);
    Result<ImageRecord> read = ReadBitmapFile(kRampFileName);
    if (!read) ExitWithError(kRampFileName, read.reason() == kBitmapNotOpened ? "cannot read it" : read.reason());
    return std::move(*read);
}

// The event loop's one paint: every frame of the turntable.
void DrawTurntable() {
    const Result<bool> quantised = WriteTurntable(g_turntable);
    if (!quantised) ExitWithError(g_turntable.gifPath, quantised.reason());
    if (*quantised)
        Say(std::string(g_turntable.gifPath) +
            ": its frames have more colours than one GIF palette holds (256): they are quantised");
}

int Render(const RenderRequest& options) {
    const float yaw = WithinOneTurn(options.yawDegrees);
    g_rotationY = yaw;
    g_rotationX = WithinOneTurn(options.pitchDegrees);
    if (options.transparent) KeepFrameAlpha();
    // A picture is the middle of a square drawing area of its larger side.
    const int side = std::max(options.width, options.height);
    if (options.cropped) CropFramesTo(options.width, options.height);
    // The context first: it is made while msh may still be writing the mesh.
    const Status opened =
        OpenViewerWindow(options.cropped ? side : options.width, options.cropped ? side : options.height);
    if (!opened) return Say(opened.reason()), 1;
    LoadMesh();
    const ImageRecord ramp = ReadRamp();
    if (!OpenGlTakesRamp(ramp))
        ExitWithError(kRampFileName, "OpenGL refuses it as a shading ramp (" + std::to_string(ramp.width) + " pixels wide)");
    SetUpDrawing();
    if (!options.turntableFrames) {
        WriteFramesTo(options.out.c_str());
        return RunEventLoop(DisplayFrame);
    }
    g_turntable = Turntable{options.out.c_str(), options.turntableFrames, yaw,
                            DelayInHundredths(options.FramesPerSecond()), options.transparent,
                            RampColoursDrawn(ramp)};
    return RunEventLoop(DrawTurntable);
}

}  // namespace

int main(int argc, char** argv) {
    RemoveTemporariesOnSignals();  // a signal during the write leaves nothing beside OUT
    const Result<RenderRequest> request = ParseRenderRequest(std::vector<std::string>(argv + 1, argv + argc));
    if (!request) {
        Say(request.reason());  // a command line that can't be used
        return 2;
    }
    try {
        return Render(*request);
    } catch (const std::bad_alloc&) {
        ExitWithError(request->out.c_str(), "the picture is too large for the memory given");
    }

}
