// The web page's model steps, run in its import worker: a loader's meshes,
// given a part at a time, placed and fitted as msh places and fits them for
// the viewer, into the viewer's triangle records, which the page hands to
// the viewer's module to show. Off the page's thread, so that a model whose
// steps take long leaves the page answering.
#include <emscripten/emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "drawable_triangles.h"
#include "model_fit.h"
#include "model_parts.h"
#include "web_limits.h"

namespace {

std::string g_lastError;
std::vector<ModelPart> g_parts;  // the model being gathered
std::size_t g_partTriangles = 0;
std::size_t g_partVertices = 0;
std::vector<Triangle> g_placed;  // the model's triangles once placed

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

// The placed model's triangles, fitted as msh fits them for the viewer.
Status MakeTriangles(const PlacedModel& model, std::vector<Triangle>& triangles) {
    const std::size_t count = model.triangles();
    const TriangleMaker make = [&](std::size_t first, std::size_t n, Triangle* out) { model.Make(first, n, out); };
    const Status drawable = CheckDrawable(count, make, false);
    if (!drawable) return drawable;
    const ViewFit fit = FitModel(count, make, Framing{});
    if (fit.scale == 0) return Failure{"all its points lie in one place, so it has no size to fit"};
    triangles.resize(count);
    MakeSideBySide(count, make, triangles.data());
    Place(fit, triangles.data(), count);
    return {};
}

// The worker's onProgress, given to the module's factory, hears it.
EM_JS(void, ReportProgress, (double fraction), {
    if (Module['onProgress']) Module['onProgress'](fraction);
});

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* quillmere_last_error() { return g_lastError.c_str(); }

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

// Places the parts added, as the model in the file of that name: the count
// of its triangles, whose records quillmere_placed_triangles holds, or 0.
EMSCRIPTEN_KEEPALIVE int quillmere_place_model(const char* fileName) {
    std::vector<ModelPart> parts = std::move(g_parts);
    g_parts.clear();
    g_partTriangles = g_partVertices = 0;
    const Result<PlacedModel> placed =
        PlaceParts(std::move(parts), ResolvedUpAxis(UpAxis::kAuto, fileName), ReportProgress);
    if (!placed) return Refuse(placed.reason());
    const Status made = MakeTriangles(*placed, g_placed);
    if (!made) return Refuse(made.reason());
    return static_cast<int>(g_placed.size());
}

EMSCRIPTEN_KEEPALIVE const Triangle* quillmere_placed_triangles() { return g_placed.data(); }

}  // extern "C"
