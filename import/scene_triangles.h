// Each mesh of an importer's scene as the triangles that the viewer takes
// from it, with smooth normals made where the file has none.
#pragma once

#include <assimp/scene.h>

#include <functional>
#include <vector>

#include "mesh_triangles.h"
#include "result.h"

// The mesh's vertices where the importer keeps them: no copy.
MeshView ViewOf(const aiMesh& mesh);

// The triangles of every mesh of scene: points, lines and triangles without
// area (HasArea) left out and counted, smooth normals with creaseDegrees
// made for each mesh with none of its own. Each mesh's faces are released
// (the meshes of the importer's scene are ours to change). A face index past
// its mesh's vertices fails it. progress, when given, hears the fraction of
// the normals made.
Result<std::vector<MeshTriangles>> TakeTriangles(const aiScene& scene, double creaseDegrees,
                                                 const std::function<void(double fraction)>& progress);
