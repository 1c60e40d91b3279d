#include "scene_triangles.h"

#include <malloc.h>

namespace {

static_assert(sizeof(aiVector3D) == 3 * sizeof(float), "an aiVector3D is x, y, z floats");

// Releases the mesh's faces once taken, so that the model is not held twice.
Status TakeFaces(aiMesh& mesh, MeshTriangles& taken) {
    const MeshView view = ViewOf(mesh);
    if (mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) taken.corners.reserve(3 * std::size_t(mesh.mNumFaces));
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices == 1) ++taken.points;
        if (face.mNumIndices == 2) ++taken.lines;
        if (face.mNumIndices != 3) continue;
        // The importer leaves some formats' face indices unchecked.
        const Status triangle = TakeTriangle(view, face.mIndices, taken);
        if (!triangle) return triangle;
    }
    delete[] mesh.mFaces;
    mesh.mFaces = nullptr;
    mesh.mNumFaces = 0;
    return {};
}

}  // namespace

MeshView ViewOf(const aiMesh& mesh) {
    return MeshView{mesh.mVertices ? &mesh.mVertices->x : nullptr, mesh.mNormals ? &mesh.mNormals->x : nullptr,
                    mesh.mNumVertices};
}

Result<std::vector<MeshTriangles>> TakeTriangles(const aiScene& scene, double creaseDegrees,
                                                 const std::function<void(double fraction)>& progress) {
    std::vector<MeshTriangles> meshes(scene.mNumMeshes);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const Status taken = TakeFaces(*scene.mMeshes[m], meshes[m]);
        if (!taken) return Failure{taken.reason()};
    }
    // The allocator keeps much of what the faces (many small blocks) freed:
    // given back, it no longer adds to the peak of the smoothing.
    malloc_trim(0);
    std::vector<MeshView> views;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) views.push_back(ViewOf(*scene.mMeshes[m]));
    MakeSmoothNormals(views, meshes, creaseDegrees, progress);
    return meshes;
}
