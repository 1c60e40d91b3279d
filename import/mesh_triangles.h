// Each mesh of a scene as the triangles that the viewer takes from it, with
// smooth normals made where the file has none.
#pragma once

#include <assimp/scene.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "result.h"
#include "smooth_normals.h"

struct MeshTriangles {
    std::vector<std::uint32_t> corners;  // three vertex indices for each triangle
    std::vector<Point3> normals;         // one per corner; empty where the file's are taken
    long points = 0, lines = 0, zeroArea = 0;  // faces left out
};

// The triangles of every mesh of scene: points, lines and triangles without
// area (HasArea) left out and counted, smooth normals with creaseDegrees
// made for each mesh with none of its own. Each mesh's faces are released
// (the meshes of the importer's scene are ours to change). A face index past
// its mesh's vertices fails it. progress, when given, hears the fraction of
// the normals made.
Result<std::vector<MeshTriangles>> TakeTriangles(const aiScene& scene, double creaseDegrees,
                                                 const std::function<void(double fraction)>& progress);
