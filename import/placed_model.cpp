/*
 * Keeps meshes and their placements, and computes final triangles only when Make asks for a range
 * of them. PlaceMeshes lays the placements end to end in one numbering, working out for each its
 * normal matrix, whether it mirrors and its first triangle number. Make finds the placement that
 * holds the first wanted triangle and walks on from there, while MakePlaced transforms the
 * corners. Make only reads this shared state, which is complete before PlaceMeshes returns the
 * model.
 */
#include "placed_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mesh_triangles.h"

// The arithmetic is the importer's (aiMatrix4x4, aiMatrix3x3, aiVector3D in
// float), term for term, so that a model placed here is placed to the bit as
// the importer's types placed it.

namespace {

using Matrix3 = std::array<std::array<float, 3>, 3>;

// Its sign tells a mirroring transform.
float Determinant(const Transform& m) {
    const float a1 = m[0][0], a2 = m[0][1], a3 = m[0][2], a4 = m[0][3];
    const float b1 = m[1][0], b2 = m[1][1], b3 = m[1][2], b4 = m[1][3];
    const float c1 = m[2][0], c2 = m[2][1], c3 = m[2][2], c4 = m[2][3];
    const float d1 = m[3][0], d2 = m[3][1], d3 = m[3][2], d4 = m[3][3];
    // With a last row of 0, 0, 0, 1 this equals the determinant of the 3x3. Scaling by (-1, 1, 1)
    // gives -1, a mirror; scaling by (-1, -1, 1) gives +1, which is a half turn and keeps the
    // winding.
    return a1 * b2 * c3 * d4 - a1 * b2 * c4 * d3 + a1 * b3 * c4 * d2 - a1 * b3 * c2 * d4 + a1 * b4 * c2 * d3 -
           a1 * b4 * c3 * d2 - a2 * b3 * c4 * d1 + a2 * b3 * c1 * d4 - a2 * b4 * c1 * d3 + a2 * b4 * c3 * d1 -
           a2 * b1 * c3 * d4 + a2 * b1 * c4 * d3 + a3 * b4 * c1 * d2 - a3 * b4 * c2 * d1 + a3 * b1 * c2 * d4 -
           a3 * b1 * c4 * d2 + a3 * b2 * c4 * d1 - a3 * b2 * c1 * d4 - a4 * b1 * c2 * d3 + a4 * b1 * c3 * d2 -
           a4 * b2 * c3 * d1 + a4 * b2 * c1 * d3 - a4 * b3 * c1 * d2 + a4 * b3 * c2 * d1;
}

// The inverse transpose of m's 3x3, which takes normals where m takes
// positions; not a number throughout where the 3x3 has no inverse.
Matrix3 NormalTransform(const Transform& m) {
    const float a1 = m[0][0], a2 = m[0][1], a3 = m[0][2];
    const float b1 = m[1][0], b2 = m[1][1], b3 = m[1][2];
    const float c1 = m[2][0], c2 = m[2][1], c3 = m[2][2];
    const float det = a1 * b2 * c3 - a1 * b3 * c2 + a2 * b3 * c1 - a2 * b1 * c3 + a3 * b1 * c2 - a3 * b2 * c1;
    // A transform that flattens the mesh, such as a scale of 0 along one axis, ends here; dividing
    // by det would give infinities mixed with NaN.
    if (det == 0.0f) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return Matrix3{{{nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}}};
    }
    const float invdet = 1.0f / det;
    const Matrix3 inverse{{{invdet * (b2 * c3 - b3 * c2), -invdet * (a2 * c3 - a3 * c2), invdet * (a2 * b3 - a3 * b2)},
                           {-invdet * (b1 * c3 - b3 * c1), invdet * (a1 * c3 - a3 * c1), -invdet * (a1 * b3 - a3 * b1)},
                           {invdet * (b1 * c2 - b2 * c1), -invdet * (a1 * c2 - a2 * c1), invdet * (a1 * b2 - a2 * b1)}}};
    // Scaling by (2, 1, 1) gives the diagonal (0.5, 1, 1). The normal (1, 1, 0) becomes (0.5, 1,
    // 0), still at right angles to the surface direction (1, -1, 0), which becomes (2, -1, 0): 1 -
    // 1 = 0.
    Matrix3 transpose;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) transpose[r][c] = inverse[c][r];
    return transpose;
}

Point3 Transformed(const Transform& m, const Point3& p) {
    // The bottom row is not read and there is no division by w, so the transform has to be affine.
    return Point3{m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                  m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                  m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Point3 Transformed(const Matrix3& m, const Point3& n) {
    return Point3{m[0][0] * n.x + m[0][1] * n.y + m[0][2] * n.z, m[1][0] * n.x + m[1][1] * n.y + m[1][2] * n.z,
                  m[2][0] * n.x + m[2][1] * n.y + m[2][2] * n.z};
}

// Of unit length, or as it is where its length is 0 or not a number.
Point3 NormalizedSafe(const Point3& n) {
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Written as a negation so that a NaN length, for which every comparison is false, returns
    // here too.
    if (!(length > 0.0f)) return n;
    const float inverse = 1.0f / length;
    return Point3{n.x * inverse, n.y * inverse, n.z * inverse};
}

// A mesh as one placement puts it, and where its triangles go in the model.
struct Placement {
    MeshView mesh;
    // Points into Placements::taken, so placements of the same mesh share one set of triangles.
    const MeshTriangles* taken;
    Transform transform;
    Matrix3 normalTransform;
    bool mirrored;
    std::size_t first;  // its first triangle in the model
};

// Triangles first to first + count - 1 of one placement, into out.
void MakePlaced(const Placement& placement, std::size_t first, std::size_t count, Triangle* out) {
    const MeshView& mesh = placement.mesh;
    const MeshTriangles& taken = *placement.taken;
    // The two sources are indexed differently: the mesh's own normals by vertex, generated ones by
    // corner, because a vertex on a crease can need a different normal in each face.
    const bool meshNormals = taken.normals.empty();
    for (std::size_t t = first; t < first + count; ++t) {
        Triangle& triangle = *out++;
        for (int v = 0; v < 3; ++v) {
            // A mirrored triangle is read in the order 0, 2, 1: for t = 4 that is corners 12, 14,
            // 13. Position and normal both follow this corner, so they stay paired.
            const std::size_t corner = 3 * t + (placement.mirrored && v > 0 ? 3 - v : v);
            const std::uint32_t index = taken.corners[corner];
            const Point3 normal = meshNormals ? mesh.Normal(index) : taken.normals[corner];
            const Point3 p = Transformed(placement.transform, mesh.Position(index));
            const Point3 n = NormalizedSafe(Transformed(placement.normalTransform, normal));
            triangle.vertices[v] = Vertex{Vector4{p.x, p.y, p.z, 1.0f}, Vector4{n.x, n.y, n.z, 1.0f}};
        }
    }
}

}  // namespace

// Everything the placements point to lives here beside them: keeper owns the vertex arrays behind
// the views, and taken owns the corners and generated normals.
struct PlacedModel::Placements {
    std::shared_ptr<const void> keeper;
    std::vector<MeshTriangles> taken;
    std::vector<Placement> placements;
};

Transform Times(const Transform& parent, const Transform& child) {
    Transform product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            product[r][c] = child[0][c] * parent[r][0] + child[1][c] * parent[r][1] + child[2][c] * parent[r][2] +
                            child[3][c] * parent[r][3];
    return product;
}

Transform UpTransform(UpAxis up) {
    const Turn turn = UpTurn(up);
    Transform transform = kIdentityTransform;
    // Only the 3x3 is replaced; the translation stays zero and the last row stays that of the
    // identity.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) transform[r][c] = float(turn[r][c]);
    return transform;
}

void PlacedModel::Make(std::size_t first, std::size_t count, Triangle* out) const {
    // Needed before the search: in a model without placements, the step back from upper_bound
    // would leave the vector.
    if (count == 0) return;
    const std::vector<Placement>& placements = placements_->placements;
    // The placement that holds first: the last one that starts at or before it.
    auto placement = std::upper_bound(placements.begin(), placements.end(), first,
                                      [](std::size_t t, const Placement& p) { return t < p.first; }) - 1;
    while (count > 0) {
        // With placements starting at 0, 10, 10 and 25, Make(8, 5) takes 2 triangles from the
        // first, 0 from the empty second and 3 from the third.
        const std::size_t end = placement + 1 == placements.end() ? triangles_ : (placement + 1)->first;
        const std::size_t here = std::min(count, end - first);
        // MakePlaced counts from the placement's own first triangle, so the model-wide number is
        // made relative.
        MakePlaced(*placement, first - placement->first, here, out);
        first += here, out += here, count -= here;
        ++placement;
    }
}

PlacedModel PlaceMeshes(std::shared_ptr<const void> keeper, const std::vector<MeshView>& meshes,
                        std::vector<MeshTriangles> taken, const std::vector<MeshPlacement>& placements) {
    auto placed = std::make_shared<PlacedModel::Placements>();
    placed->keeper = std::move(keeper);
    // Moved to its final home before the loop takes addresses of its elements; resizing it later
    // would leave those pointers dangling.
    placed->taken = std::move(taken);
    PlacedModel model;
    for (const MeshPlacement& placement : placements) {
        const MeshTriangles& mesh = placed->taken[placement.mesh];
        // The running total before this mesh is added becomes its first triangle, so the starts
        // never decrease, as the binary search in Make requires.
        placed->placements.push_back(Placement{meshes[placement.mesh], &mesh, placement.transform,
                                               NormalTransform(placement.transform),
                                               Determinant(placement.transform) < 0, model.triangles_});
        const long triangles = long(mesh.corners.size() / 3);
        model.triangles_ += mesh.corners.size() / 3;
        (mesh.normals.empty() ? model.trianglesWithFileNormals : model.trianglesWithGeneratedNormals) += triangles;
        // Added once per placement: a mesh with 2 dropped points that is placed three times counts
        // 6.
        model.pointsDropped += mesh.points;
        model.linesDropped += mesh.lines;
        model.zeroAreaTrianglesDropped += mesh.zeroArea;
    }
    // Only the shared pointer moves, not the object it owns, so the addresses held by the
    // placements stay valid, and copies of the model share that object.
    model.placements_ = std::move(placed);
    return model;
}
