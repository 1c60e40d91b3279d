// PlaceParts against ImportModel: the same meshes with the same world
// transforms give the same triangles, whichever reader gave them; and both
// place them in the importer's own float arithmetic (aiMatrix4x4 and
// aiVector3D), as the pictures of every earlier build were made.
#include <gtest/gtest.h>

#include <assimp/types.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "byte_files.h"
#include "model_import.h"
#include "model_parts.h"
#include "temporary_directory.h"

namespace {

// Builds small meshes in memory, hands them to the part placer directly and to the importer
// through a file on disk, then compares the two results coordinate by coordinate without
// tolerance. The writer gathers buffer bytes and JSON fragments and returns their indices, so
// meshes come before the nodes that use them, children before parents, and writing last. Triangles
// are compared by their place in the list, so the parts must be listed in the order in which the
// file's nodes are walked. The hierarchy test also recomputes one pyramid with assimp's types,
// which catches both ways being wrong alike.
void PutFloat(Bytes& bytes, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Put32(bytes, bits);
}

// Nine significant digits identify a finite float uniquely, so the text of a matrix or a bound
// still names the exact value.
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// A glTF whose buffer lies in NAME.bin beside it: meshes of one triangle
// list each, nodes with a matrix and children.
class GltfWriter {
public:
    // A mesh's index among the file's meshes.
    int AddMesh(const ModelPart& part) {
        // One AddPoints per statement keeps the accessor order fixed. For the pyramid as first
        // mesh, positions get accessor 0, normals 1 and indices 2; the cone, without normals, then
        // gets 3 and 4.
        std::string attributes = "\"POSITION\":" + std::to_string(AddPoints(part.positions, true));
        if (!part.normals.empty()) attributes += ",\"NORMAL\":" + std::to_string(AddPoints(part.normals, false));
        // The view is added before its bytes because AddView takes the buffer's present size as
        // the offset. The pyramid's 21 indices make a view of 84 bytes at offset 120, after 60
        // bytes each of positions and normals.
        const int indices = AddView(part.corners.size() * 4);
        for (std::uint32_t corner : part.corners) Put32(buffer_, corner);
        accessors_.push_back("{\"bufferView\":" + std::to_string(indices) +
                             ",\"componentType\":5125,\"type\":\"SCALAR\",\"count\":" +
                             std::to_string(part.corners.size()) + "}");
        // The index accessor was pushed last, so size() - 1 names it; another accessor added in
        // between would break this.
        meshes_.push_back("{\"primitives\":[{\"attributes\":{" + attributes + "},\"indices\":" +
                          std::to_string(accessors_.size() - 1) + "}]}");
        return int(meshes_.size() - 1);
    }
    // A node's index; mesh -1 for none.
    int AddNode(int mesh, const aiMatrix4x4& m, const std::vector<int>& children) {
        std::string node = "{\"matrix\":[";
        const float rows[4][4] = {{m.a1, m.a2, m.a3, m.a4}, {m.b1, m.b2, m.b3, m.b4},
                                  {m.c1, m.c2, m.c3, m.c4}, {m.d1, m.d2, m.d3, m.d4}};
        // Matrix4x4 holds rows and glTF wants columns, so i % 4 picks the row and i / 4 the
        // column: i = 1 writes b1, and i = 12 to 14 write the translation a4, b4, c4.
        for (int i = 0; i < 16; ++i) node += (i ? "," : "") + Number(rows[i % 4][i / 4]);  // by columns
        node += "]";
        if (mesh >= 0) node += ",\"mesh\":" + std::to_string(mesh);
        if (!children.empty()) node += ",\"children\":" + List(children);
        nodes_.push_back(node + "}");
        return int(nodes_.size() - 1);
    }
    // Call it after the last mesh and node, since the byte length and the lists are taken as they
    // stand. The uri is the bare file name, which a reader resolves beside the .gltf, so both
    // files go into one directory.
    void Write(const TemporaryDirectory& directory, const std::string& name, int root) const {
        WriteBytes(directory.File(name + ".bin"), buffer_);
        WriteText(directory.File(name + ".gltf"),
                  "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[" + std::to_string(root) +
                      "]}],\"nodes\":" + List(nodes_) + ",\"meshes\":" + List(meshes_) +
                      ",\"buffers\":[{\"byteLength\":" + std::to_string(buffer_.size()) + ",\"uri\":\"" + name +
                      ".bin\"}],\"bufferViews\":" + List(views_) + ",\"accessors\":" + List(accessors_) + "}");
    }

private:
    // model_files.h's would bring its own Point3, which is not the parts'.
    static void WriteText(const std::string& path, const std::string& text) {
        WriteBytes(path, Bytes(text.begin(), text.end()));
    }
    template <typename T>
    static std::string List(const std::vector<T>& items) {
        std::string list = "[";
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) list += ",";
            // Numbers are converted, while strings are JSON already and go in without quotes. The
            // test must be constexpr because std::to_string does not compile for a std::string.
            if constexpr (std::is_same_v<T, int>) list += std::to_string(items[i]);
            else list += items[i];
        }
        return list + "]";
    }
    // Describes the next length bytes of the buffer without adding them: the caller must append
    // exactly that many before the next view is added.
    int AddView(std::size_t length) {
        views_.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(buffer_.size()) +
                         ",\"byteLength\":" + std::to_string(length) + "}");
        return int(views_.size() - 1);
    }
    // Writes each point as three floats, 12 bytes, and returns the accessor's index. glTF demands
    // min and max for positions only; leaving them out for normals also keeps a NaN normal out of
    // the JSON, which has no way to write one.
    int AddPoints(const std::vector<Point3>& points, bool bounds) {
        const int view = AddView(points.size() * 12);
        float low[3] = {HUGE_VALF, HUGE_VALF, HUGE_VALF}, high[3] = {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
        for (const Point3& p : points) {
            const float xyz[3] = {p.x, p.y, p.z};
            for (int i = 0; i < 3; ++i) {
                PutFloat(buffer_, xyz[i]);
                low[i] = std::min(low[i], xyz[i]), high[i] = std::max(high[i], xyz[i]);
            }
        }
        std::string accessor = "{\"bufferView\":" + std::to_string(view) +
                               ",\"componentType\":5126,\"type\":\"VEC3\",\"count\":" + std::to_string(points.size());
        if (bounds)
            accessor += ",\"min\":[" + Number(low[0]) + "," + Number(low[1]) + "," + Number(low[2]) + "],\"max\":[" +
                        Number(high[0]) + "," + Number(high[1]) + "," + Number(high[2]) + "]";
        accessors_.push_back(accessor + "}");
        return int(accessors_.size() - 1);
    }

    Bytes buffer_;
    // An element's place is the index that other fragments refer to, so these lists only grow and
    // are never reordered.
    std::vector<std::string> nodes_, meshes_, views_, accessors_;
};

// A pyramid on a square, counter-clockwise seen from outside, with a
// triangle without area among its faces, and normals of twice unit length
// along the axes: exact when made of unit length, however it is done.
ModelPart Pyramid() {
    ModelPart part;
    part.positions = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1.5f, 0}};
    part.normals = {{0, 0, -2}, {2, 0, 0}, {0, 0, 2}, {-2, 0, 0}, {0, 2, 0}};
    // Seven triangles, of which 2, 2, 4 has no area, so six remain once placed.
    part.corners = {0, 1, 2, 0, 2, 3, 0, 4, 1, 1, 4, 2, 2, 2, 4, 2, 4, 3, 3, 4, 0};
    return part;
}

// A low cone about +y: smooth where its normals are made.
ModelPart Cone() {
    ModelPart part;
    part.positions.push_back({0, 0.3f, 0});
    const double pi = std::acos(-1.0);
    // The minus before the sine makes the ring run counter-clockwise seen from above, so the faces
    // point up and outward.
    for (int i = 0; i < 12; ++i)
        part.positions.push_back({float(std::cos(i * pi / 6)), 0, float(-std::sin(i * pi / 6))});
    // Corner 0 is the tip and 1 to 12 the ring; the modulo closes it, the last triangle being 0,
    // 12, 1.
    for (std::uint32_t i = 0; i < 12; ++i) part.corners.insert(part.corners.end(), {0, 1 + i, 1 + (i + 1) % 12});
    return part;
}

aiMatrix4x4 Turned(float degrees, aiVector3D axis, aiVector3D move) {
    aiMatrix4x4 turn, translation;
    aiMatrix4x4::Rotation(degrees * float(std::acos(-1.0)) / 180, axis.Normalize(), turn);
    aiMatrix4x4::Translation(move, translation);
    // The product applies its right side to a point first: turn about the origin, then move. The
    // other order would turn the move as well.
    return translation * turn;
}

aiMatrix4x4 Scaled(aiVector3D scale) {
    aiMatrix4x4 scaling;
    return aiMatrix4x4::Scaling(scale, scaling);
}

// In assimp's matrix the letter is the row and the digit the column, so a4, b4 and c4, the
// translation, end up last in their rows.
Transform Rows(const aiMatrix4x4& m) {
    return Transform{{{m.a1, m.a2, m.a3, m.a4}, {m.b1, m.b2, m.b3, m.b4}, {m.c1, m.c2, m.c3, m.c4},
                      {m.d1, m.d2, m.d3, m.d4}}};
}

ModelPart At(ModelPart part, const aiMatrix4x4& world) {
    part.transform = Rows(world);
    return part;
}

std::vector<Triangle> Made(const PlacedModel& model) {
    std::vector<Triangle> triangles(model.triangles());
    model.Make(0, triangles.size(), triangles.data());
    return triangles;
}

// The ASSERT on the sizes keeps the loop from reading past the shorter list, but it leaves only
// this function, not the test that called it.
void ExpectSameModel(const PlacedModel& placed, const PlacedModel& imported) {
    EXPECT_EQ(placed.trianglesWithFileNormals, imported.trianglesWithFileNormals);
    EXPECT_EQ(placed.trianglesWithGeneratedNormals, imported.trianglesWithGeneratedNormals);
    EXPECT_EQ(placed.zeroAreaTrianglesDropped, imported.zeroAreaTrianglesDropped);
    const std::vector<Triangle> a = Made(placed), b = Made(imported);
    ASSERT_EQ(a.size(), b.size());
    std::size_t differ = 0;
    for (std::size_t t = 0; t < a.size(); ++t)
        for (int v = 0; v < 3; ++v) {
            const Vertex &p = a[t].vertices[v], &i = b[t].vertices[v];
            const float ours[6] = {p.position.x, p.position.y, p.position.z, p.normal.x, p.normal.y, p.normal.z};
            const float theirs[6] = {i.position.x, i.position.y, i.position.z, i.normal.x, i.normal.y, i.normal.z};
            for (int k = 0; k < 6; ++k)
                if (!(ours[k] == theirs[k])) ++differ;
        }
    EXPECT_EQ(differ, 0u) << "coordinates differ";
}

aiMatrix4x4 UpTurnOf(UpAxis up) {
    const Turn t = UpTurn(up);
    return aiMatrix4x4(aiMatrix3x3(t[0][0], t[0][1], t[0][2], t[1][0], t[1][1], t[1][2], t[2][0], t[2][1], t[2][2]));
}

// A hierarchy of nodes (one mirroring, one mesh placed twice), meshes with
// normals, without and with one unusable, under each up axis.
TEST(PartsAsImported, AGltfsMeshesAtTheirWorldTransformsGiveTheSameTriangles) {
    TemporaryDirectory directory;
    ModelPart spoilt = Pyramid();
    // One bad normal out of five, to show that it costs the whole mesh its file normals, not just
    // the triangles that touch it.
    spoilt.normals[2] = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    GltfWriter gltf;
    const int pyramid = gltf.AddMesh(Pyramid()), cone = gltf.AddMesh(Cone()), spoiltMesh = gltf.AddMesh(spoilt);
    const aiMatrix4x4 root = Turned(31, {1, 2, 3}, {0.3f, -1.7f, 2.9f});
    const aiMatrix4x4 mirrored = Turned(-17, {0, 1, 1}, {1, -0.6f, 2.2f}) * Scaled({-1.5f, 0.7f, 1.3f});
    const aiMatrix4x4 lower = Turned(73, {1, 0, 0}, {0.5f, 2, -0.25f}) * Scaled({0.4f, 0.4f, 0.4f});
    // The -2 mirrors too, so the spoilt pyramid and the one below it are placed with a negative
    // determinant as well.
    const aiMatrix4x4 lowest = Turned(11, {0, 0, 1}, {0.7f, 0.1f, -3}) * Scaled({1, -2, 1});
    const int twice = gltf.AddNode(pyramid, aiMatrix4x4(), {});
    const int bottom = gltf.AddNode(spoiltMesh, lowest, {twice});
    const int middle = gltf.AddNode(cone, lower, {bottom});
    const int first = gltf.AddNode(pyramid, mirrored, {});
    // The order of the children matters: first comes before middle, so the mirrored pyramid's
    // triangles lead the result, where the check further down looks for them.
    gltf.Write(directory, "model", gltf.AddNode(-1, root, {first, middle}));
    // The world transforms, multiplied from the root down as the importer's
    // node walk multiplies them.
    const aiMatrix4x4 atFirst = root * mirrored, atMiddle = root * lower, atBottom = atMiddle * lowest,
                      atTwice = atBottom * aiMatrix4x4();

    for (UpAxis up : {UpAxis::kAuto, UpAxis::kPlusZ, UpAxis::kMinusX}) {
        SCOPED_TRACE(int(up));
        Result<ModelImport> imported = ImportModel(directory.File("model.gltf"), up, nullptr);
        ASSERT_TRUE(imported) << imported.reason();
        // Same order as a depth-first walk of the file: first, middle, bottom, twice. Listing them
        // otherwise would pair unrelated triangles in the comparison.
        Result<PlacedModel> placed = PlaceParts({At(Pyramid(), atFirst), At(Cone(), atMiddle), At(spoilt, atBottom),
                                                 At(Pyramid(), atTwice)},
                                                ResolvedUpAxis(up, "model.gltf"), nullptr);
        ASSERT_TRUE(placed) << placed.reason();
        // Two pyramids of 6 triangles keep the file's normals; the cone's 12 and all 6 of the
        // spoilt pyramid get generated ones; each of the three pyramids drops one triangle.
        EXPECT_EQ(imported->trianglesWithFileNormals, 12);
        EXPECT_EQ(imported->trianglesWithGeneratedNormals, 18);
        EXPECT_EQ(imported->zeroAreaTrianglesDropped, 3);
        ExpectSameModel(*placed, *imported);

        // The mirrored pyramid, first, as the importer's types place it: the
        // winding turned back, the normals by the inverse transpose.
        const aiMatrix4x4 world = UpTurnOf(ResolvedUpAxis(up, "model.gltf")) * root * mirrored;
        // The corner order expected below holds only for a mirroring transform, so the check stops
        // here if the matrix does not mirror.
        ASSERT_LT(world.Determinant(), 0);
        aiMatrix3x3 normalTransform(world);
        // Both calls change normalTransform in place. The inverse transpose keeps normals
        // perpendicular to their faces under the uneven scale, which the plain matrix would not.
        normalTransform.Inverse().Transpose();
        const ModelPart part = Pyramid();
        const std::vector<Triangle> made = Made(*imported);
        std::size_t t = 0, differ = 0;
        for (std::size_t c = 0; c < part.corners.size(); c += 3) {
            // Skips the triangle without area, so t, which counts placed triangles, falls behind c
            // / 3 from there on.
            if (part.corners[c] == part.corners[c + 1] || part.corners[c + 1] == part.corners[c + 2]) continue;
            for (int v = 0; v < 3; ++v) {
                // Keeps the first corner and swaps the other two: v = 0, 1, 2 reads c, c + 2, c +
                // 1, so 0, 1, 2 becomes 0, 2, 1.
                const std::uint32_t index = part.corners[c + (v ? 3 - v : 0)];
                const Point3 &p = part.positions[index], &n = part.normals[index];
                const aiVector3D position = world * aiVector3D(p.x, p.y, p.z);
                const aiVector3D normal = (normalTransform * aiVector3D(n.x, n.y, n.z)).NormalizeSafe();
                const Vertex& got = made[t].vertices[v];
                differ += got.position.x != position.x || got.position.y != position.y ||
                          got.position.z != position.z || got.normal.x != normal.x || got.normal.y != normal.y ||
                          got.normal.z != normal.z;
            }
            ++t;
        }
        EXPECT_EQ(t, 6u);
        EXPECT_EQ(differ, 0u) << "not the importer's arithmetic";
    }
}

// An STL's triangles, each with corners of its own, turned by auto as
// STL's custom wants (+z up) on both ways.
TEST(PartsAsImported, AnStlsTrianglesTurnUpAlike) {
    TemporaryDirectory directory;
    const ModelPart cone = Cone();
    ModelPart part;
    // A binary STL: 80 bytes of header, a 32-bit triangle count, then 50 bytes for each triangle,
    // here 12 of them and 684 bytes in all.
    Bytes stl(80, 0);
    Put32(stl, std::uint32_t(cone.corners.size() / 3));
    for (std::size_t c = 0; c < cone.corners.size(); c += 3) {
        for (int k = 0; k < 3; ++k) PutFloat(stl, 0);  // a stored face normal, which the import leaves
        for (int k = 0; k < 3; ++k) {
            // Turned so that +z is the cone's up.
            const Point3& p = cone.positions[cone.corners[c + k]];
            // A quarter turn about x, not a mirroring, so the winding survives: the tip (0, 0.3,
            // 0) becomes (0, 0, 0.3).
            const Point3 zUp{p.x, -p.z, p.y};
            for (float coordinate : {zUp.x, zUp.y, zUp.z}) PutFloat(stl, coordinate);
            // The index is taken before the point is pushed, so it names that point. Nothing is
            // shared: 36 corners have 36 positions, and smoothing has to find equal positions by
            // itself.
            part.corners.push_back(std::uint32_t(part.positions.size()));
            part.positions.push_back(zUp);
        }
        // The two attribute bytes that end each triangle's record; without them the following
        // records would be read out of step.
        Put16(stl, 0);
    }
    WriteBytes(directory.File("cone.stl"), stl);
    Result<ModelImport> imported = ImportModel(directory.File("cone.stl"), UpAxis::kAuto, nullptr);
    ASSERT_TRUE(imported) << imported.reason();
    Result<PlacedModel> placed = PlaceParts({part}, ResolvedUpAxis(UpAxis::kAuto, "cone.stl"), nullptr);
    ASSERT_TRUE(placed) << placed.reason();
    EXPECT_EQ(imported->trianglesWithGeneratedNormals, 12);
    ExpectSameModel(*placed, *imported);
    const std::vector<Triangle> made = Made(*placed);
    // Corner 0 of the first triangle is the tip. The comparison is exact, so the turn may not
    // round its height.
    EXPECT_EQ(made[0].vertices[0].position.y, 0.3f) << "the tip is up";
    // Shows that the tip is smoothed: a single face's normal has a y of only about 0.955, while
    // the mean of the twelve points straight up.
    EXPECT_GT(made[0].vertices[0].normal.y, 0.99f);
}

}  // namespace
