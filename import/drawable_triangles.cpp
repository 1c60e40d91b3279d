/*
 * Scans the whole model once in parallel blocks, gathering two verdicts, and turns them into a
 * single reason after the scan has ended.
 */
#include "drawable_triangles.h"

#include <atomic>
#include <cmath>

namespace {

bool AllFinite(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Status CheckDrawable(std::size_t count, const TriangleMaker& make, bool fromMeshFile) {
    if (count == 0) return Failure{"it holds no triangles"};
    // Atomic because blocks are visited on several threads; the flags only ever go from true to
    // false, so the order of visits does not matter.
    std::atomic<bool> positions{true}, normals{true};
    VisitInBlocks(count, make, [&](const Triangle* block, std::size_t size) {
        for (const Triangle* t = block; t != block + size; ++t)
            for (const Vertex& v : t->vertices) {
                if (!AllFinite(v.position)) positions = false;
                if (!AllFinite(v.normal)) normals = false;
            }
    });
    // Coordinates come first, as bad ones can also be what spoiled the normals.
    if (!positions) return Failure{"its coordinates are not all finite numbers"};
    if (!normals)
        return Failure{fromMeshFile ? "its normals are not all finite numbers"
                                    : "its normals are not all finite numbers (coordinates or scales too large "
                                      "or too small)"};
    return {};
}
