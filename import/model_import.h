// Reading a model in any format that the Open Asset Import Library reads
// into the viewer's triangles.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "result.h"
#include "triangle.h"
#include "up_axis.h"

// Normals whose angle is larger than this stay apart when smooth normals are
// generated: such edges stay hard.
constexpr float kCreaseAngleDegrees = 50.0f;

// Hears the fraction done of a phase of ImportModel.
using ImportProgressSink = std::function<void(const char* phase, double fraction)>;

// What ImportModel read: every mesh of the file where its nodes place it,
// made into the viewer's triangles a stretch at a time, when they are asked
// for, so that the model is never held twice (the importer's scene and the
// triangles made from it).
class ModelImport {
public:
    std::size_t triangles() const { return triangles_; }
    // Triangles first to first + count - 1 (all below triangles()), in order,
    // into out: counter-clockwise front faces, reserved words 0. Several
    // threads may make triangles at once.
    void Make(std::size_t first, std::size_t count, Triangle* out) const;

    long trianglesWithFileNormals = 0;
    long trianglesWithGeneratedNormals = 0;
    long pointsDropped = 0;
    long linesDropped = 0;
    long zeroAreaTrianglesDropped = 0;

private:
    friend Result<ModelImport> ImportModel(const std::string& path, UpAxis up, const ImportProgressSink& progress);
    struct Source;
    // The importer's scene and what was taken from it. A process that ends
    // once it has written the triangles need not free it.
    std::shared_ptr<const Source> source_;
    std::size_t triangles_ = 0;
};

// Reads path with every mesh of the file where its nodes place it (a mirroring
// transform turns the winding back), turned so that up points to +y (kAuto:
// +z for STL and 3MF, which declare no axis and are Z-up by custom; none
// for every other format, which the importer turns when it declares its
// axis), polygons triangulated, points, lines and
// triangles without area (smooth_normals.h's HasArea, in the mesh's own
// coordinates) dropped and counted. Per-vertex normals are kept (of unit
// length) where the file has them for every vertex of a mesh; where it has
// none, some unusable (zero or not a number), or only the face normals that
// STL stores, smooth ones are made with the crease angle (SmoothNormals, in
// the mesh's own coordinates, then placed as file normals are).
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
