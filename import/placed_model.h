// A model's meshes where its nodes place them, made into the viewer's
// triangles a stretch at a time when they are asked for, whoever read them.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "triangle.h"
#include "up_axis.h"

struct MeshView;       // mesh_triangles.h
struct MeshTriangles;  // mesh_triangles.h

// An affine transform of float coordinates: rows, as aiMatrix4x4 holds them
// (the translation in the last column).
using Transform = std::array<std::array<float, 4>, 4>;
constexpr Transform kIdentityTransform{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// child's coordinates into parent's: parent * child, in float, each sum in
// the order of the importer's own product, so that both readers place alike.
Transform Times(const Transform& parent, const Transform& child);

// The turn that puts up (resolved: ResolvedUpAxis's) pointing up, as the
// parent of a model's root: positions and normals turn with its nodes.
Transform UpTransform(UpAxis up);

// Where a node puts one of the model's meshes (an index into them): its
// transform into the model's coordinates.
struct MeshPlacement {
    std::size_t mesh;
    Transform transform;
};

// Every placed mesh of a model, made into the viewer's triangles when they
// are asked for, so that the model is never held twice (the reader's meshes
// and the triangles made from them).
class PlacedModel {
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
    friend PlacedModel PlaceMeshes(std::shared_ptr<const void> keeper, const std::vector<MeshView>& meshes,
                                   std::vector<MeshTriangles> taken, const std::vector<MeshPlacement>& placements);
    struct Placements;
    // What the triangles are made from. A process that ends once it has
    // written the triangles need not free it.
    std::shared_ptr<const Placements> placements_;
    std::size_t triangles_ = 0;
};

// The meshes (views into what keeper holds, which the model keeps) with the
// triangles taken from each (the same index), where placements put them, in
// their order: positions by the transform, normals (the mesh's or the taken
// ones, both in the mesh's coordinates) by the inverse transpose of its 3x3
// and of unit length, the winding turned back where it mirrors, so that
// front faces stay counter-clockwise. The counts of triangles and of faces
// left out are summed over the placements. Each placement's mesh is below
// meshes.size().
PlacedModel PlaceMeshes(std::shared_ptr<const void> keeper, const std::vector<MeshView>& meshes,
                        std::vector<MeshTriangles> taken, const std::vector<MeshPlacement>& placements);
