/*
 * Reads a model through assimp and flattens its scene into a plain list of triangles.
 * ReadModelScene runs the importer in two passes and notes between them which meshes already had
 * normals; ImportModel then walks the meshes, keeps the triangles, counts points and lines as
 * dropped, and uses those notes to count triangles by the origin of their normals. The scene
 * belongs to the importer, so it can be read only while ImportModel's local importer lives.
 */
#include "model_import.h"

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "progress_bar.h"

namespace {

// assimp reports reading and each post-processing step; the bar shows both.
class ImportProgress : public Assimp::ProgressHandler {
public:
    explicit ImportProgress(ProgressBar& bar) : bar_(bar) {}
    // assimp passes a negative fraction when it can't tell how far it is; the bar then stays as it
    // was. Returning true lets the import go on, false would ask assimp to stop it.
    bool Update(float fraction) override {
        if (fraction >= 0) bar_.Show(fraction);
        return true;
    }

private:
    ProgressBar& bar_;
};

// Only text is lowered, so end must be given in lower case: "PART.STL" matches ".stl", but nothing
// matches ".STL".
bool EndsWithNoCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - end.size(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

Vector4 Point(const aiVector3D& v) { return Vector4{v.x, v.y, v.z, 1.0f}; }

}  // namespace

const aiScene* ReadModelScene(Assimp::Importer& importer, const std::string& path, std::vector<bool>& fileNormals) {
    // STL holds only face normals: smooth ones are made instead.
    const bool faceNormalsOnly = EndsWithNoCase(path, ".stl");
    // Names what aiProcess_RemoveComponent takes away; without that step, added below for STL, it
    // has no effect.
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_NORMALS);
    importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, kCreaseAngleDegrees);
    // PreTransformVertices bakes the node transforms into the vertices, which is why ImportModel
    // can walk the meshes without the node tree.
    unsigned steps = aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_PreTransformVertices;
    if (faceNormalsOnly) steps |= aiProcess_RemoveComponent;
    if (!importer.ReadFile(path, steps)) return nullptr;
    // Which meshes come with normals of the file's own, before the smooth
    // ones are made for the rest. Vertices stay unshared, so that the crease
    // angle can keep a hard edge's two sides apart.
    const aiScene* scene = importer.GetScene();
    // One flag for each mesh, in scene order: ImportModel looks them up by the same mesh index, so
    // no step that adds, drops or reorders meshes may follow.
    fileNormals.clear();
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) fileNormals.push_back(scene->mMeshes[m]->HasNormals());
    return importer.ApplyPostProcessing(aiProcess_GenSmoothNormals);
}

ModelImport ImportModel(const std::string& path, bool showProgress) {
    ModelImport result;
    Assimp::Importer importer;
    ProgressBar bar("reading", showProgress);
    importer.SetProgressHandler(new ImportProgress(bar));  // the importer owns it
    std::vector<bool> fileNormals;
    const aiScene* scene = ReadModelScene(importer, path, fileNormals);
    bar.Finish();
    if (!scene) {
        result.error = importer.GetErrorString();
        if (result.error.empty()) result.error = "the importer cannot read it";
        return result;
    }

    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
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
            // Faces skipped here enter neither the list nor any of the counts.
            if (face.mNumIndices != 3 || !mesh.HasNormals()) continue;
            Triangle triangle;
            for (int v = 0; v < 3; ++v) {
                const unsigned index = face.mIndices[v];
                triangle.vertices[v].position = Point(mesh.mVertices[index]);
                const aiVector3D& n = mesh.mNormals[index];
                triangle.vertices[v].normal = Vector4{n.x, n.y, n.z, 1.0f};
            }
            result.triangles.push_back(triangle);
            // The conditional yields the counter itself, so ++ raises just the one that the mesh's
            // flag selects.
            ++(fileNormals[m] ? result.trianglesWithFileNormals : result.trianglesWithGeneratedNormals);
        }
    }
    // A model of points and lines only ends here: the error is set, while the dropped counts keep
    // their values.
    if (result.triangles.empty()) result.error = "it holds no triangles";
    return result;
}
