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
#include "mesh_triangles.h"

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

aiVector3D VectorOf(const Point3& p) { return aiVector3D(p.x, p.y, p.z); }

// A mesh as one node places it, and where its triangles go in the model:
// positions by the node's transform, normals (the file's or ours, both in
// the mesh's space) by its inverse transpose and of unit length, the winding
// turned back when the transform mirrors, so that front faces stay
// counter-clockwise.
struct Placement {
    const aiMesh* mesh;
    const MeshTriangles* taken;
    aiMatrix4x4 transform;
    aiMatrix3x3 normalTransform;
    bool mirrored;
    std::size_t first;  // its first triangle in the model
};

void PlaceNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
               const std::vector<MeshTriangles>& meshes, std::vector<Placement>& placements, std::size_t& triangles) {
    const aiMatrix4x4 transform = parent * node.mTransformation;
    aiMatrix3x3 normalTransform(transform);
    normalTransform.Inverse().Transpose();
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const MeshTriangles& taken = meshes[node.mMeshes[i]];
        placements.push_back(Placement{scene.mMeshes[node.mMeshes[i]], &taken, transform, normalTransform,
                                       transform.Determinant() < 0, triangles});
        triangles += taken.corners.size() / 3;
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        PlaceNode(scene, *node.mChildren[i], transform, meshes, placements, triangles);
}

// Triangles first to first + count - 1 of one placement, into out.
void MakePlaced(const Placement& placement, std::size_t first, std::size_t count, Triangle* out) {
    const aiMesh& mesh = *placement.mesh;
    const MeshTriangles& taken = *placement.taken;
    const bool fileNormals = taken.normals.empty();
    for (std::size_t t = first; t < first + count; ++t) {
        Triangle& triangle = *out++;
        for (int v = 0; v < 3; ++v) {
            const std::size_t corner = 3 * t + (placement.mirrored && v > 0 ? 3 - v : v);
            const unsigned index = taken.corners[corner];
            const aiVector3D normal = fileNormals ? mesh.mNormals[index] : VectorOf(taken.normals[corner]);
            const aiVector3D p = placement.transform * mesh.mVertices[index];
            const aiVector3D n = (placement.normalTransform * normal).NormalizeSafe();
            triangle.vertices[v] = Vertex{Vector4{p.x, p.y, p.z, 1.0f}, Vector4{n.x, n.y, n.z, 1.0f}};
        }
    }
}

// The importer's whole part of ImportModel: the scene of path, read and
// processed with the steps and settings that model_import.h tells, or null
// (the importer's GetErrorString says why). A mesh with normals has usable
// ones of the file's own.
const aiScene* ReadModelScene(Assimp::Importer& importer, const std::string& path) {
    // STL holds only face normals: smooth ones are made instead.
    const bool faceNormalsOnly = EndsWithNoCase(path, ".stl");
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_NORMALS);
    unsigned steps = aiProcess_Triangulate | aiProcess_SortByPType;
    if (faceNormalsOnly) steps |= aiProcess_RemoveComponent;
    const aiScene* scene = importer.ReadFile(path, steps);
    if (!scene) return nullptr;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        DropUnusableNormals(*scene->mMeshes[m]);  // the importer's scene is ours to change
    return scene;
}

// up as it stands for the model at path.
UpAxis Resolved(UpAxis up, const std::string& path) {
    if (up != UpAxis::kAuto) return up;
    return EndsWithNoCase(path, ".stl") || EndsWithNoCase(path, ".3mf") ? UpAxis::kPlusZ : UpAxis::kPlusY;
}

aiMatrix4x4 TurnUp(UpAxis axis) {
    const Turn turn = UpTurn(axis);
    return aiMatrix4x4(aiMatrix3x3(turn[0][0], turn[0][1], turn[0][2], turn[1][0], turn[1][1], turn[1][2],
                                   turn[2][0], turn[2][1], turn[2][2]));
}

}  // namespace

struct ModelImport::Source {
    Assimp::Importer importer;
    std::vector<MeshTriangles> meshes;
    std::vector<Placement> placements;
};

void ModelImport::Make(std::size_t first, std::size_t count, Triangle* out) const {
    if (count == 0) return;
    const std::vector<Placement>& placements = source_->placements;
    // The placement that holds first: the last one that starts at or before it.
    auto placement = std::upper_bound(placements.begin(), placements.end(), first,
                                      [](std::size_t t, const Placement& p) { return t < p.first; }) - 1;
    while (count > 0) {
        const std::size_t end = placement + 1 == placements.end() ? triangles_ : (placement + 1)->first;
        const std::size_t here = std::min(count, end - first);
        MakePlaced(*placement, first - placement->first, here, out);
        first += here, out += here, count -= here;
        ++placement;
    }
}

Result<ModelImport> ImportModel(const std::string& path, UpAxis up, const ImportProgressSink& progress) {
    // Read where the file really lies, so that the parts beside it are found.
    const std::string model = CanonicalPath(path);
    if (model.empty()) return Failure{std::string("cannot open it: ") + std::strerror(errno)};
    auto source = std::make_shared<ModelImport::Source>();
    Assimp::Importer& importer = source->importer;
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
    source->meshes = std::move(*meshes);
    ModelImport result;
    // The turn up is the root's parent: positions and normals turn with the node transforms.
    PlaceNode(*scene, *scene->mRootNode, TurnUp(Resolved(up, model)), source->meshes, source->placements,
              result.triangles_);
    for (const Placement& placement : source->placements) {
        const MeshTriangles& taken = *placement.taken;
        const long triangles = long(taken.corners.size() / 3);
        (taken.normals.empty() ? result.trianglesWithFileNormals : result.trianglesWithGeneratedNormals) += triangles;
        result.pointsDropped += taken.points;
        result.linesDropped += taken.lines;
        result.zeroAreaTrianglesDropped += taken.zeroArea;
    }
    result.source_ = std::move(source);
    return result;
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
