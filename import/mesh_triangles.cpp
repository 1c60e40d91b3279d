/*
 * Filters a mesh's faces into corner lists, then makes normals for meshes that lack them.
 * TakeTriangle has to have run for all faces before MakeSmoothNormals, which works from the
 * corners taken.
 */
#include "mesh_triangles.h"

#include <cmath>
#include <string>

namespace {

// A normal that says nothing of the surface: zero length, or not a number.
bool Unusable(const Point3& n) {
    // In double, as the square of a small float such as 1e-30 would vanish in float.
    const double length2 = double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z;
    // Written as a negation so that a NaN length, which fails any comparison, counts as unusable.
    return !(length2 > 0) || !std::isfinite(length2);
}

}  // namespace

bool NormalsUsable(const MeshView& mesh) {
    for (std::size_t v = 0; v < mesh.vertices; ++v)
        if (Unusable(mesh.Normal(v))) return false;
    return true;
}

Status TakeTriangle(const MeshView& mesh, const std::uint32_t* corners, MeshTriangles& taken) {
    // Checked before HasArea, which needs the positions of all three corners.
    for (int v = 0; v < 3; ++v)
        if (corners[v] >= mesh.vertices)
            return Failure{"a face refers to vertex " + std::to_string(corners[v]) + " (counting from 0) of a mesh of " +
                           std::to_string(mesh.vertices) + " vertices"};
    if (!HasArea(mesh.Position(corners[0]), mesh.Position(corners[1]), mesh.Position(corners[2]))) {
        ++taken.zeroArea;
        return {};
    }
    taken.corners.insert(taken.corners.end(), corners, corners + 3);
    return {};
}

void MakeSmoothNormals(const std::vector<MeshView>& meshes, std::vector<MeshTriangles>& taken, double creaseDegrees,
                       const std::function<void(double fraction)>& progress) {
    // Progress is weighted by corners: with meshes of 300 and 100, halfway through the second is
    // (300 + 50) / 400 = 0.875.
    double toSmooth = 0;
    for (std::size_t m = 0; m < meshes.size(); ++m)
        if (!meshes[m].normals) toSmooth += double(taken[m].corners.size());
    double smoothed = 0;
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const MeshView& mesh = meshes[m];
        MeshTriangles& triangles = taken[m];
        // A mesh with no triangles left has nothing to smooth; past this line share, and so
        // toSmooth, is above 0.
        if (mesh.normals || triangles.corners.empty()) continue;
        const double share = double(triangles.corners.size());
        std::vector<Point3> positions(mesh.vertices);
        for (std::size_t v = 0; v < mesh.vertices; ++v) positions[v] = mesh.Position(v);
        triangles.normals =
            SmoothNormals(std::move(positions), triangles.corners, creaseDegrees, [&](double fraction) {
                if (progress) progress((smoothed + fraction * share) / toSmooth);
            });
        smoothed += share;
    }
}
