#include "model_import.h"

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "confined_files.h"
#include "file_names.h"
#include "mesh_triangles.h"
#include "scene_triangles.h"

namespace {

// assimp reports its reading of the file; its steps after that
// (triangulating, sorting) are quick and are no phase of their own.
class ReadingProgress : public Assimp::ProgressHandler {
public:
    explicit ReadingProgress(const ImportProgressSink& sink) : sink_(sink) {}
    bool Update(float) override { return true; }
    void UpdateFileRead(int step, int steps) override {
        if (sink_ && steps > 0) sink_(kReadingPhase, double(step) / steps);
    }
    void UpdatePostProcess(int, int) override {}

private:
    ImportProgressSink sink_;
};

// A mesh whose file normals are unusable anywhere gets smooth ones made.
void DropUnusableNormals(aiMesh& mesh) {
    if (!mesh.HasNormals() || NormalsUsable(ViewOf(mesh))) return;
    delete[] mesh.mNormals;
    mesh.mNormals = nullptr;
}

Transform TransformOf(const aiMatrix4x4& m) {
    return Transform{{{m.a1, m.a2, m.a3, m.a4}, {m.b1, m.b2, m.b3, m.b4}, {m.c1, m.c2, m.c3, m.c4},
                      {m.d1, m.d2, m.d3, m.d4}}};
}

// Each mesh of node and its children where they put it, under parent.
void PlaceNode(const aiNode& node, const Transform& parent, std::vector<MeshPlacement>& placements) {
    const Transform transform = Times(parent, TransformOf(node.mTransformation));
    for (unsigned i = 0; i < node.mNumMeshes; ++i) placements.push_back(MeshPlacement{node.mMeshes[i], transform});
    for (unsigned i = 0; i < node.mNumChildren; ++i) PlaceNode(*node.mChildren[i], transform, placements);
}

// The importer's whole part of ImportModel: the scene of path, read and
// processed with the steps and settings that model_import.h tells, or null
// (the importer's GetErrorString says why). A mesh with normals has usable
// ones of the file's own.
const aiScene* ReadModelScene(Assimp::Importer& importer, const std::string& path) {
    // STL holds only face normals: smooth ones are made instead.
    const bool faceNormalsOnly = EndsInExtension(path, ".stl");
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_NORMALS);
    unsigned steps = aiProcess_Triangulate | aiProcess_SortByPType;
    if (faceNormalsOnly) steps |= aiProcess_RemoveComponent;
    const aiScene* scene = importer.ReadFile(path, steps);
    if (!scene) return nullptr;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        DropUnusableNormals(*scene->mMeshes[m]);  // the importer's scene is ours to change
    return scene;
}

}  // namespace

Result<ModelImport> ImportModel(const std::string& path, UpAxis up, const ImportProgressSink& progress) {
    // Read where the file really lies, so that the parts beside it are found.
    const std::string model = CanonicalPath(path);
    if (model.empty()) return Failure{std::string("cannot open it: ") + std::strerror(errno)};
    // Kept by the model, whose triangles are made from its scene's vertices.
    const auto kept = std::make_shared<Assimp::Importer>();
    Assimp::Importer& importer = *kept;
    ConfinedFiles* files = new ConfinedFiles(model);
    importer.SetIOHandler(files);  // the importer owns it
    importer.SetProgressHandler(new ReadingProgress(progress));  // the importer owns it
    const aiScene* scene = ReadModelScene(importer, model);
    if (!scene) {
        // A refused file is the cause only when the importer failed for want
        // of it: its error then names the file, as the model wrote it.
        const std::string error = importer.GetErrorString();
        const std::string& refused = files->firstRefused();
        const std::string refusedName = refused.substr(refused.rfind('/') + 1);
        if (!refusedName.empty() && error.find(refusedName) != std::string::npos)
            return Failure{"it refers to " + files->firstRefusal() + ", which msh does not open"};
        return Failure{error.empty() ? "the importer cannot read it" : error};
    }

    Result<std::vector<MeshTriangles>> meshes = TakeTriangles(*scene, kCreaseAngleDegrees, [&](double fraction) {
        if (progress) progress(kNormalsPhase, fraction);
    });
    if (!meshes) return Failure{meshes.reason()};
    std::vector<MeshPlacement> placements;
    PlaceNode(*scene->mRootNode, UpTransform(ResolvedUpAxis(up, model)), placements);
    std::vector<MeshView> views;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) views.push_back(ViewOf(*scene->mMeshes[m]));
    return PlaceMeshes(kept, views, std::move(*meshes), placements);
}

struct ModelSceneReader::Importer {
    Assimp::Importer importer;
};

ModelSceneReader::ModelSceneReader() : importer_(std::make_unique<Importer>()) {}

ModelSceneReader::~ModelSceneReader() = default;

Status ModelSceneReader::Read(const std::string& path) {
    if (ReadModelScene(importer_->importer, path)) return {};
    return Failure{importer_->importer.GetErrorString()};
}
