// The triangles that the viewer takes from one mesh, whoever read it, with
// smooth normals made where the mesh has none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "result.h"
#include "smooth_normals.h"

// A mesh's vertices where their reader keeps them, in the mesh's own
// coordinates: x, y, z floats for each of the vertices.
struct MeshView {
    const float* positions = nullptr;
    const float* normals = nullptr;  // null where the mesh has none (smooth ones are made)
    std::size_t vertices = 0;

    // 0 <= vertex < vertices.
    Point3 Position(std::size_t vertex) const { return PointAt(positions, vertex); }
    Point3 Normal(std::size_t vertex) const { return PointAt(normals, vertex); }

private:
    static Point3 PointAt(const float* xyz, std::size_t vertex) {
        return Point3{xyz[3 * vertex], xyz[3 * vertex + 1], xyz[3 * vertex + 2]};
    }
};

struct MeshTriangles {
    std::vector<std::uint32_t> corners;  // three vertex indices for each triangle
    std::vector<Point3> normals;         // one per corner; empty where the mesh's are taken
    long points = 0, lines = 0, zeroArea = 0;  // faces left out
};

// Whether every normal of mesh (which has some) says something of the
// surface: none of zero length or not a number. A mesh with an unusable one
// gets smooth ones made.
bool NormalsUsable(const MeshView& mesh);

// Takes the triangle of the three corners (indices into mesh's vertices)
// into taken, or counts it in zeroArea when it has no area (HasArea, in the
// mesh's coordinates). A corner past the mesh's vertices fails it.
Status TakeTriangle(const MeshView& mesh, const std::uint32_t* corners, MeshTriangles& taken);

// Smooth normals with creaseDegrees for each mesh of meshes with none of its
// own, into the taken triangles of the same index. progress, when given,
// hears the fraction of them made.
void MakeSmoothNormals(const std::vector<MeshView>& meshes, std::vector<MeshTriangles>& taken, double creaseDegrees,
                       const std::function<void(double fraction)>& progress);
