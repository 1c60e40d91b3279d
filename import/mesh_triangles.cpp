#include "mesh_triangles.h"

#include <malloc.h>

#include <algorithm>
#include <string>

namespace {

Point3 PointOf(const aiVector3D& v) { return Point3{v.x, v.y, v.z}; }

// Releases the mesh's faces once taken, so that the model is not held twice.
Status TakeFaces(aiMesh& mesh, MeshTriangles& taken) {
    if (mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) taken.corners.reserve(3 * std::size_t(mesh.mNumFaces));
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices == 1) ++taken.points;
        if (face.mNumIndices == 2) ++taken.lines;
        if (face.mNumIndices != 3) continue;
        // The importer leaves some formats' face indices unchecked.
        for (int v = 0; v < 3; ++v)
            if (face.mIndices[v] >= mesh.mNumVertices)
                return Failure{"a face refers to vertex " + std::to_string(face.mIndices[v]) +
                               " (counting from 0) of a mesh of " + std::to_string(mesh.mNumVertices) + " vertices"};
        const aiVector3D* p = mesh.mVertices;
        if (!HasArea(PointOf(p[face.mIndices[0]]), PointOf(p[face.mIndices[1]]), PointOf(p[face.mIndices[2]]))) {
            ++taken.zeroArea;
            continue;
        }
        taken.corners.insert(taken.corners.end(), face.mIndices, face.mIndices + 3);
    }
    delete[] mesh.mFaces;
    mesh.mFaces = nullptr;
    mesh.mNumFaces = 0;
    return {};
}

}  // namespace

Result<std::vector<MeshTriangles>> TakeTriangles(const aiScene& scene, double creaseDegrees,
                                                 const std::function<void(double fraction)>& progress) {
    std::vector<MeshTriangles> meshes(scene.mNumMeshes);
    double toSmooth = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const Status taken = TakeFaces(*scene.mMeshes[m], meshes[m]);
        if (!taken) return Failure{taken.reason()};
        if (!scene.mMeshes[m]->HasNormals()) toSmooth += double(meshes[m].corners.size());
    }
    // The allocator keeps much of what the faces (many small blocks) freed:
    // given back, it no longer adds to the peak of the smoothing.
    malloc_trim(0);
    double smoothed = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh& mesh = *scene.mMeshes[m];
        MeshTriangles& taken = meshes[m];
        if (mesh.HasNormals() || taken.corners.empty()) continue;
        const double share = double(taken.corners.size());
        std::vector<Point3> positions(mesh.mNumVertices);
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) positions[v] = PointOf(mesh.mVertices[v]);
        taken.normals = SmoothNormals(std::move(positions), taken.corners, creaseDegrees, [&](double fraction) {
            if (progress) progress((smoothed + fraction * share) / toSmooth);
        });
        smoothed += share;
    }
    return meshes;
}
