// The viewer on a web page: the viewer's start-up and frame on the page's
// canvas, and what the page's script calls to open models, set the bands,
// turn the model and read the picture.
#include <emscripten/emscripten.h>

#include <string>

#include "band_colours.h"
#include "globals.h"
#include "scene.h"
#include "shade_ramp.h"
#include "startup.h"
#include "toolkit.h"
#include "view_keys.h"
#include "web_canvas.h"

namespace {

constexpr int kCanvasSize = 400;

std::string g_lastError;

int Refuse(const std::string& reason) {
    g_lastError = reason;
    return 0;
}

void Repeat(int times, void (*forward)(), void (*back)()) {
    for (int i = 0; i < times; ++i) forward();
    for (int i = 0; i > times; --i) back();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* quillmere_last_error() { return g_lastError.c_str(); }

EMSCRIPTEN_KEEPALIVE int quillmere_open_mesh_file(const char* path) {
    if (!OpenMeshFile(path)) return Refuse("it is no mesh file that the viewer reads");
    return 1;
}

EMSCRIPTEN_KEEPALIVE int quillmere_set_bands(const char* text) {
    const Result<RampBands> bands = ParseBands(text);
    if (!bands) return Refuse(bands.reason());
    const Status written = WriteRampFile(kRampFileName, *bands);
    if (!written) return Refuse(written.reason());
    LoadShadeRamp();
    RequestRepaint();
    return 1;
}

EMSCRIPTEN_KEEPALIVE void quillmere_draw_frame() { DisplayFrame(); }

EMSCRIPTEN_KEEPALIVE void quillmere_set_canvas_size(int pixels) { SetCanvasSize(pixels, pixels); }

EMSCRIPTEN_KEEPALIVE void quillmere_turn(int yawSteps, int pitchSteps) {
    Repeat(yawSteps, RotateRight, RotateLeft);
    Repeat(pitchSteps, RotateDown, RotateUp);
}

}  // extern "C"

int main() {
    StartViewer(kCanvasSize, kCanvasSize);
    RunEventLoop(DisplayFrame);
    return 0;
}
