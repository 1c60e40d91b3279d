#include "model_import.h"

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "confined_files.h"

namespace {

// assimp reports the reading and each post-processing step: the reading,
// then the normals, each as a phase of its own from 0 to 1.
class ImportProgress : public Assimp::ProgressHandler {
public:
    explicit ImportProgress(const ImportProgressSink& sink) : sink_(sink) {}
    void StartNormals() { normals_ = true; }
    bool Update(float) override { return true; }
    void UpdateFileRead(int step, int steps) override { Report("reading", step, steps); }
    // The steps of ReadFile itself (triangulating, sorting) are quick: only
    // the normals, which take long, are a phase of their own.
    void UpdatePostProcess(int step, int steps) override {
        if (normals_) Report("normals", step, steps);
    }

private:
    void Report(const char* phase, int step, int steps) {
        if (sink_ && steps > 0) sink_(phase, double(step) / steps);
    }

    ImportProgressSink sink_;
    bool normals_ = false;
};

// end in lower case.
bool EndsWithNoCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - end.size(),
                      [](char e, char t) { return std::tolower(static_cast<unsigned char>(t)) == e; });
}

// A normal that says nothing of the surface: zero length, or not a number.
bool Unusable(const aiVector3D& n) {
    const double length2 = double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z;
    return !(length2 > 0) || !std::isfinite(length2);
}

// A mesh whose file normals are unusable anywhere gets smooth ones made.
void DropUnusableNormals(aiMesh& mesh) {
    if (!mesh.HasNormals() || std::none_of(mesh.mNormals, mesh.mNormals + mesh.mNumVertices, Unusable)) return;
    delete[] mesh.mNormals;
    mesh.mNormals = nullptr;
}

// One mesh as placed by its node: positions by the node's transform, normals
// by its inverse transpose (and of unit length), the winding turned back when
// the transform mirrors, so that front faces stay counter-clockwise.
// The importer leaves some formats' face indices unchecked: a bad one is
// refused here rather than read past the vertices.
Status CollectMesh(const aiMesh& mesh, const aiMatrix4x4& transform, bool fileNormals, ModelImport& result) {
    aiMatrix3x3 normalTransform(transform);
    normalTransform.Inverse().Transpose();
    const bool mirrored = transform.Determinant() < 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices == 1) {
            ++result.pointsDropped;
            continue;
        }
        if (face.mNumIndices == 2) {
            ++result.linesDropped;
            continue;
        }
        if (face.mNumIndices != 3 || !mesh.HasNormals()) continue;
        Triangle triangle;
        for (int v = 0; v < 3; ++v) {
            const unsigned index = face.mIndices[mirrored && v > 0 ? 3 - v : v];
            if (index >= mesh.mNumVertices)
                return Failure{"a face refers to vertex " + std::to_string(index) + " (counting from 0) of a mesh of " +
                               std::to_string(mesh.mNumVertices) + " vertices"};
            const aiVector3D p = transform * mesh.mVertices[index];
            const aiVector3D n = (normalTransform * mesh.mNormals[index]).NormalizeSafe();
            triangle.vertices[v].position = Vector4{p.x, p.y, p.z, 1.0f};
            triangle.vertices[v].normal = Vector4{n.x, n.y, n.z, 1.0f};
        }
        result.triangles.push_back(triangle);
        ++(fileNormals ? result.trianglesWithFileNormals : result.trianglesWithGeneratedNormals);
    }
    return {};
}

// The triangles that CollectNode will collect: storage for them all at once,
// where growing would copy them and hold up to twice their memory.
std::size_t CountTriangles(const aiScene& scene, const aiNode& node) {
    std::size_t count = 0;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
        if (mesh.HasNormals())
            count += std::size_t(std::count_if(mesh.mFaces, mesh.mFaces + mesh.mNumFaces,
                                               [](const aiFace& face) { return face.mNumIndices == 3; }));
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) count += CountTriangles(scene, *node.mChildren[i]);
    return count;
}

Status CollectNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
                   const std::vector<bool>& fileNormals, ModelImport& result) {
    const aiMatrix4x4 transform = parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const Status collected =
            CollectMesh(*scene.mMeshes[node.mMeshes[i]], transform, fileNormals[node.mMeshes[i]], result);
        if (!collected) return collected;
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        const Status collected = CollectNode(scene, *node.mChildren[i], transform, fileNormals, result);
        if (!collected) return collected;
    }
    return {};
}

// The importer's whole part of ImportModel: the scene of path, read and
// processed with the steps and settings that model_import.h tells, or null
// (the importer's GetErrorString says why). fileNormals tells, per mesh,
// whether its normals are the file's own.
const aiScene* ReadModelScene(Assimp::Importer& importer, const std::string& path, std::vector<bool>& fileNormals) {
    // STL holds only face normals: smooth ones are made instead.
    const bool faceNormalsOnly = EndsWithNoCase(path, ".stl");
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_NORMALS);
    importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, kCreaseAngleDegrees);
    unsigned steps = aiProcess_Triangulate | aiProcess_SortByPType;
    if (faceNormalsOnly) steps |= aiProcess_RemoveComponent;
    if (!importer.ReadFile(path, steps)) return nullptr;
    // Which meshes come with usable normals of the file's own, before the
    // smooth ones are made for the rest. Vertices stay unshared, so that the
    // crease angle can keep a hard edge's two sides apart.
    const aiScene* scene = importer.GetScene();
    fileNormals.clear();
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        DropUnusableNormals(*scene->mMeshes[m]);  // the importer's scene is ours to change
        fileNormals.push_back(scene->mMeshes[m]->HasNormals());
    }
    if (auto* progress = dynamic_cast<ImportProgress*>(importer.GetProgressHandler())) progress->StartNormals();
    return importer.ApplyPostProcessing(aiProcess_GenSmoothNormals);
}

}  // namespace

Result<ModelImport> ImportModel(const std::string& path, const ImportProgressSink& progress) {
    // Read where the file really lies, so that the parts beside it are found.
    const std::string model = CanonicalPath(path);
    if (model.empty()) return Failure{std::string("cannot open it: ") + std::strerror(errno)};
    Assimp::Importer importer;
    ConfinedFiles* files = new ConfinedFiles(model);
    importer.SetIOHandler(files);  // the importer owns it
    importer.SetProgressHandler(new ImportProgress(progress));  // the importer owns it
    std::vector<bool> fileNormals;
    const aiScene* scene = ReadModelScene(importer, model, fileNormals);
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

    ModelImport result;
    result.triangles.reserve(CountTriangles(*scene, *scene->mRootNode));
    const Status collected = CollectNode(*scene, *scene->mRootNode, aiMatrix4x4(), fileNormals, result);
    if (!collected) return Failure{collected.reason()};
    return result;
}

struct ModelSceneReader::Importer {
    Assimp::Importer importer;
};

ModelSceneReader::ModelSceneReader() : importer_(std::make_unique<Importer>()) {}

ModelSceneReader::~ModelSceneReader() = default;

Status ModelSceneReader::Read(const std::string& path) {
    std::vector<bool> fileNormals;
    if (ReadModelScene(importer_->importer, path, fileNormals)) return {};
    return Failure{importer_->importer.GetErrorString()};
}
