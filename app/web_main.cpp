// The viewer on a web page: the viewer's start-up and frame on the page's
// canvas, and what the page's script calls to open models, set the bands,
// turn the model and read the picture.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "band_colours.h"
#include "drawable_triangles.h"
#include "globals.h"
#include "model_fit.h"
#include "model_parts.h"
#include "scene.h"
#include "shade_ramp.h"
#include "startup.h"
#include "toolkit.h"
#include "view_keys.h"
#include "web_canvas.h"

namespace {

constexpr int kCanvasSize = 400;
// At its largest, a model's arrays, its placed triangles and its mesh take
// the module's 2 GiB, which the module cannot grow past: the limit keeps
// the page from running out, which would end it.
constexpr std::size_t kMostTriangles = 3000000;
constexpr std::size_t kTrianglesPerBlock = 65536;

std::string g_lastError;
constexpr std::size_t kMostVertices = 3 * kMostTriangles;

std::vector<ModelPart> g_parts;  // the model being gathered
std::size_t g_partTriangles = 0;
std::size_t g_partVertices = 0;

int Refuse(const std::string& reason) {
    g_lastError = reason;
    return 0;
}

std::vector<Point3> PointsOf(const float* xyz, std::size_t count) {
    std::vector<Point3> points(count);
    for (std::size_t i = 0; i < count; ++i) points[i] = Point3{xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    return points;
}

// A column-major matrix (three.js's elements) as rows.
Transform RowsOf(const double* columns) {
    Transform rows;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) rows[r][c] = static_cast<float>(columns[4 * c + r]);
    return rows;
}

// The placed model, fitted as msh fits it for the viewer, as a mesh.
Status MakeMesh(const PlacedModel& model, Mesh& mesh) {
    const std::size_t count = model.triangles();
    const TriangleMaker make = [&](std::size_t first, std::size_t n, Triangle* out) { model.Make(first, n, out); };
    const Status drawable = CheckDrawable(count, make, false);
    if (!drawable) return drawable;
    const ViewFit fit = FitModel(count, make, Framing{});
    if (fit.scale == 0) return Failure{"all its points lie in one place, so it has no size to fit"};
    std::vector<Triangle> block(std::min(count, kTrianglesPerBlock));
    for (std::size_t first = 0; first < count; first += block.size()) {
        const std::size_t n = std::min(block.size(), count - first);
        make(first, n, block.data());
        Place(fit, block.data(), n);
        mesh.triangles.insert(mesh.triangles.end(), block.begin(), block.begin() + n);
    }
    mesh.triangleCount = static_cast<std::int32_t>(count);
    return {};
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

EMSCRIPTEN_KEEPALIVE void quillmere_begin_model() {
    g_parts.clear();
    g_partTriangles = 0;
    g_partVertices = 0;
}

EMSCRIPTEN_KEEPALIVE int quillmere_add_part(const float* positions, int vertices, const float* normals,
                                            const unsigned* corners, int triangles, const double* transform) {
    if (vertices < 0 || triangles < 0) return Refuse("a mesh of it has a negative size");
    if (std::size_t(triangles) > kMostTriangles - g_partTriangles)
        return Refuse("it has more than " + std::to_string(kMostTriangles) + " triangles, the most the page shows");
    if (std::size_t(vertices) > kMostVertices - g_partVertices)
        return Refuse("it has more than " + std::to_string(kMostVertices) + " vertices, the most the page takes");
    const std::size_t cornerCount = 3 * std::size_t(triangles);
    if (!corners && std::size_t(vertices) != cornerCount)
        return Refuse("a mesh of it has no indices and a vertex count that is no three per triangle");
    ModelPart part;
    part.positions = PointsOf(positions, vertices);
    if (normals) part.normals = PointsOf(normals, vertices);
    part.corners.resize(cornerCount);
    for (std::size_t i = 0; i < cornerCount; ++i) part.corners[i] = corners ? corners[i] : std::uint32_t(i);
    part.transform = RowsOf(transform);
    g_parts.push_back(std::move(part));
    g_partTriangles += std::size_t(triangles);
    g_partVertices += std::size_t(vertices);
    return 1;
}

EMSCRIPTEN_KEEPALIVE int quillmere_open_model(const char* fileName) {
    std::vector<ModelPart> parts = std::move(g_parts);
    quillmere_begin_model();
    const Result<PlacedModel> placed = PlaceParts(std::move(parts), ResolvedUpAxis(UpAxis::kAuto, fileName), nullptr);
    if (!placed) return Refuse(placed.reason());
    Mesh mesh;
    const Status made = MakeMesh(*placed, mesh);
    if (!made) return Refuse(made.reason());
    ShowMesh(mesh);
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

// One paint, in the next animation frame, however many steps and moves.
EMSCRIPTEN_KEEPALIVE void quillmere_turn(int yawSteps, int pitchSteps) {
    TurnBySteps(yawSteps, pitchSteps);
    RequestRepaint();
}

}  // extern "C"

int main() {
    StartViewer(kCanvasSize, kCanvasSize);
    RunEventLoop(DisplayFrame);
    return 0;
}
