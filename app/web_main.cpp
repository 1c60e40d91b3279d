// The viewer on a web page: the viewer's start-up and frame on the page's
// canvas, and what the page's script calls to show models (a mesh file, or
// the triangles that the model steps' module placed in the import worker),
// set the bands, turn the model and read the picture.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "band_colours.h"
#include "banded_ramp.h"
#include "globals.h"
#include "scene.h"
#include "shade_ramp.h"
#include "startup.h"
#include "toolkit.h"
#include "view_keys.h"
#include "web_canvas.h"
#include "web_limits.h"

namespace {

constexpr int kCanvasSize = 400;

std::string g_lastError;

int Refuse(const std::string& reason) {
    g_lastError = reason;
    return 0;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* quillmere_last_error() { return g_lastError.c_str(); }

EMSCRIPTEN_KEEPALIVE int quillmere_open_mesh_file(const char* path) {
    if (!OpenMeshFile(path)) return Refuse("it is no mesh file that the viewer reads");
    return 1;
}

// The triangles of the model shown, as its mesh holds them.
EMSCRIPTEN_KEEPALIVE int quillmere_triangle_count() { return static_cast<int>(g_mesh.triangles.size()); }

EMSCRIPTEN_KEEPALIVE int quillmere_most_triangles() { return static_cast<int>(kMostTriangles); }

// Shows count triangles, the records the model steps' module placed, in
// place of the model shown.
EMSCRIPTEN_KEEPALIVE void quillmere_show_triangles(const Triangle* triangles, int count) {
    Mesh mesh;
    mesh.triangles.assign(triangles, triangles + count);
    mesh.triangleCount = count;
    ShowMesh(mesh);
}

EMSCRIPTEN_KEEPALIVE int quillmere_set_bands(const char* text) {
    const Result<RampBands> bands = ParseBands(text);
    if (!bands) return Refuse(bands.reason());
    if (!UploadShadeRamp(BandedRampImage(*bands))) return Refuse("WebGL refuses the bands' ramp as a texture");
    RequestRepaint();
    return 1;
}

EMSCRIPTEN_KEEPALIVE void quillmere_draw_frame() { DisplayFrame(); }

EMSCRIPTEN_KEEPALIVE void quillmere_set_canvas_size(int pixels) { SetCanvasSize(pixels, pixels); }

// One paint, in the next animation frame, however many steps and moves.
EMSCRIPTEN_KEEPALIVE void quillmere_turn(int yawSteps, int pitchSteps) {
    TurnBySteps(yawSteps, pitchSteps);
    RequestRepaint();
}

}  // extern "C"

int main() {
    // The page hears of a canvas without WebGL from the module's end (onExit).
    const Status started = StartViewer(kCanvasSize, kCanvasSize);
    if (!started) {
        std::fprintf(stderr, "Error: window toolkit: %s\n", started.reason().c_str());
        return 1;
    }
    RunEventLoop(DisplayFrame);
    return 0;
}
