// Reading a model in any format that the Open Asset Import Library reads
// into the viewer's triangles.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "crease_angle.h"
#include "placed_model.h"
#include "result.h"
#include "up_axis.h"

// Hears the fraction done of a phase of ImportModel.
using ImportProgressSink = std::function<void(const char* phase, double fraction)>;

// What ImportModel read: every mesh of the file where its nodes place it,
// made into the viewer's triangles a stretch at a time, so that the model is
// never held twice (the importer's scene and the triangles made from it).
using ModelImport = PlacedModel;

// Reads path with every mesh of the file where its nodes place it
// (PlaceMeshes: a mirroring transform turns the winding back), turned so
// that up (ResolvedUpAxis's for path) points to +y, polygons triangulated,
// points, lines and triangles without area (smooth_normals.h's HasArea, in
// the mesh's own coordinates) dropped and counted. Per-vertex normals are
// kept (of unit length) where the file has them for every vertex of a mesh;
// where it has none, some unusable (zero or not a number), or only the face
// normals that STL stores, smooth ones are made with the crease angle
// (SmoothNormals, in the mesh's own coordinates, then placed as file normals
// are).
// The importer opens only regular files in the folder where path really lies
// (links followed) or below it: a model that cannot do without another file
// fails naming it; one that can goes on without it. A face index past its
// mesh's vertices fails the import.
// progress, when given, hears the fraction done of each phase, kReadingPhase
// then kNormalsPhase, as the importer reports it. Prints nothing.
inline constexpr char kReadingPhase[] = "reading";
inline constexpr char kNormalsPhase[] = "normals";
Result<ModelImport> ImportModel(const std::string& path, UpAxis up, const ImportProgressSink& progress);

// The importer's whole part of ImportModel on its own, for measuring what
// ImportModel adds to it: Read reads and processes path with the same steps
// and settings through the importer's own file access; a failure's reason
// is the importer's. The scene stays until the reader goes, so that freeing
// it is no part of Read.
class ModelSceneReader {
public:
    ModelSceneReader();
    ~ModelSceneReader();
    Status Read(const std::string& path);

private:
    struct Importer;
    std::unique_ptr<Importer> importer_;
};
