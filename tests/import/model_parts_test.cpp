// A loader's meshes placed by PlaceParts: winding and normals under every
// kind of transform, the normals kept or made, triangles without area
// dropped, bad parts refused, the up axis, and triangles made in any
// stretch across the parts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "crease_angle.h"
#include "model_parts.h"
#include "smooth_normals.h"
#include "up_axis.h"
#include "vector_math.h"

namespace {

// Small meshes with known geometry go through PlaceParts, and the triangles that come out are
// checked for position, winding, normals and counts. Tetrahedron and Cone supply the parts, Rows
// their transforms; Placed runs the placement and Made asks the placed model for its whole list of
// triangles. Sharp faces come from the tetrahedron and smooth ones from the cone, so both kinds of
// made normals are covered. Later tests compare two such lists through ExpectSameTriangles, or
// check refusals by calling PlaceParts directly.
Vec Of(const Vector4& v) { return {v.x, v.y, v.z}; }

// The values are the top three rows, row by row, with the translation last in each: value 7 goes
// to t[1][3], the shift in y. The bottom row stays the identity's.
Transform Rows(std::array<float, 12> top) {
    Transform t = kIdentityTransform;
    for (int i = 0; i < 12; ++i) t[i / 4][i % 4] = top[i];
    return t;
}

// A tetrahedron with corners at the origin and on each axis, each face with
// corners of its own (counter-clockwise seen from outside), with the faces'
// outward normals at twice unit length, or none.
ModelPart Tetrahedron(bool normals) {
    const Point3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    const Point3 faces[4][3] = {{o, y, x}, {o, x, z}, {o, z, y}, {x, y, z}};
    // The slanted face's components are 2 / sqrt(3) = 1.1547, which gives that normal length 2 as
    // well. The odd length shows whether placing brings normals to unit length.
    const Point3 outward[4] = {{0, 0, -2}, {0, -2, 0}, {-2, 0, 0}, {1.1547005f, 1.1547005f, 1.1547005f}};
    ModelPart part;
    for (int f = 0; f < 4; ++f)
        for (int c = 0; c < 3; ++c) {
            // The index is taken before the position is added, so it names the position about to
            // be pushed. The result is 12 positions and corners 0 to 11, none shared between
            // faces.
            part.corners.push_back(std::uint32_t(part.positions.size()));
            part.positions.push_back(faces[f][c]);
            if (normals) part.normals.push_back(outward[f]);
        }
    return part;
}

// A low cone of eight triangles about +z, counter-clockwise seen from above:
// smooth at its tip and rim below the crease angle.
ModelPart Cone() {
    ModelPart part;
    part.positions.push_back({0, 0, 0.3f});
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 8; ++i)
        part.positions.push_back({float(std::cos(i * pi / 4)), float(std::sin(i * pi / 4)), 0});
    // Position 0 is the tip and 1 to 8 are the rim. The remainder closes the ring: the last
    // triangle, i = 7, is 0, 8, 1.
    for (std::uint32_t i = 0; i < 8; ++i) part.corners.insert(part.corners.end(), {0, 1 + i, 1 + (i + 1) % 8});
    return part;
}

// Make writes into memory that the caller provides, so the vector has its full size before the
// call.
std::vector<Triangle> Made(const PlacedModel& model) {
    std::vector<Triangle> triangles(model.triangles());
    model.Make(0, triangles.size(), triangles.data());
    return triangles;
}

// A refusal is recorded as a test failure and an empty model returned, so the caller goes on to
// its own checks instead of dereferencing a failed result.
PlacedModel Placed(std::vector<ModelPart> parts, UpAxis up = UpAxis::kPlusY) {
    Result<PlacedModel> placed = PlaceParts(std::move(parts), up, nullptr);
    EXPECT_TRUE(placed) << placed.reason();
    return placed ? std::move(*placed) : PlacedModel{};
}

// Positions must match exactly, normals only in direction to within rounding: the dot product of
// two unit vectors is 1 when they agree. A difference in size returns from this helper alone,
// before the loops could index past the shorter list; the calling test carries on.
void ExpectSameTriangles(const std::vector<Triangle>& made, const std::vector<Triangle>& expected) {
    ASSERT_EQ(made.size(), expected.size());
    for (std::size_t t = 0; t < made.size(); ++t)
        for (int v = 0; v < 3; ++v) {
            const Vertex &a = made[t].vertices[v], &b = expected[t].vertices[v];
            EXPECT_EQ(a.position.x, b.position.x) << t << " " << v;
            EXPECT_EQ(a.position.y, b.position.y) << t << " " << v;
            EXPECT_EQ(a.position.z, b.position.z) << t << " " << v;
            EXPECT_NEAR(Dot(Of(a.normal), Of(b.normal)), 1.0, 1e-6) << t << " " << v;
        }
}

// A mirroring transform has a negative determinant (-2 * 0.5 * 3 = -3 for the stretched case) and
// turns counter-clockwise corners clockwise, so the corner order has to be reversed to keep the
// front outside. The quarter turn has determinant 1 and must keep its order.
TEST(PlaceParts, FrontFacesStayCounterClockwiseAndNormalsOutwardUnderEveryTransform) {
    const struct {
        const char* name;
        Transform transform;
    } cases[] = {
        {"identity", kIdentityTransform},
        {"mirrored in x", Rows({-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0})},
        {"mirrored, stretched unevenly and moved", Rows({-2, 0, 0, 5, 0, 0.5f, 0, -1, 0, 0, 3, 2})},
        {"turned a quarter about z", Rows({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0})},
        {"axes swapped, sheared and mirrored", Rows({0, -1, 0.5f, 0, -1, 0, 0, 0, 0, 0, 1, 0})},
    };
    for (const auto& c : cases)
        for (bool normals : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (normals ? ", the part's normals" : ", normals made"));
            ModelPart part = Tetrahedron(normals);
            part.transform = c.transform;
            const PlacedModel model = Placed({part});
            EXPECT_EQ(model.trianglesWithFileNormals, normals ? 4 : 0);
            EXPECT_EQ(model.trianglesWithGeneratedNormals, normals ? 0 : 4);
            const std::vector<Triangle> made = Made(model);
            ASSERT_EQ(made.size(), 4u);
            // The mean of the 12 corners lies inside the tetrahedron, and an affine transform
            // keeps it inside, so it serves as the reference for outwards in each case.
            Vec centre{0, 0, 0};
            for (const Triangle& t : made)
                for (const Vertex& v : t.vertices)
                    centre = {centre.x + v.position.x / 12, centre.y + v.position.y / 12, centre.z + v.position.z / 12};
            for (const Triangle& t : made) {
                const Vec face = Cross(Sub(t.vertices[1].position, t.vertices[0].position),
                                       Sub(t.vertices[2].position, t.vertices[0].position));
                // Any corner of the face would do: all three lie in its plane, so their offsets
                // from the centre have the same component along the face's normal.
                const Vec out{t.vertices[0].position.x - centre.x, t.vertices[0].position.y - centre.y,
                              t.vertices[0].position.z - centre.z};
                EXPECT_GT(Dot(face, out), 0) << "winding points inwards";
                // Uneven stretching is where normals go wrong if they are moved like positions.
                // Scaling by (-2, 0.5, 3) would take (1, 1, 1) to (-2, 0.5, 3), but the stretched
                // face is perpendicular to (-0.5, 2, 0.333).
                for (const Vertex& v : t.vertices) {
                    EXPECT_NEAR(Length(Of(v.normal)), 1.0, 1e-6);
                    // The cross product's length is twice the triangle's area, so it is divided
                    // out; the normal was checked for unit length just before.
                    EXPECT_NEAR(Dot(Of(v.normal), face) / Length(face), 1.0, 1e-5) << "normal not the face's";
                }
            }
        }
}

// Made normals are SmoothNormals' of the part's own triangles; the part's
// own are kept only where every one of them is usable.
TEST(PlaceParts, NormalsAreThePartsWhereAllAreUsableAndSmoothOnesElsewhere) {
    const ModelPart cone = Cone();
    // The result holds one normal for each corner, 24 in all, not one for each position, since a
    // position on a crease needs several.
    const std::vector<Point3> smooth = SmoothNormals(cone.positions, cone.corners, kCreaseAngleDegrees);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::vector<Point3> normals;
        bool kept;
    } cases[] = {
        {"none", {}, false},
        {"one not a number", {{0, 0, 1}, {nan, 0, 1}}, false},
        {"one of zero length", {{0, 0, 1}, {0, 0, 0}}, false},
        {"one infinite", {{0, 0, 1}, {inf, 0, 0}}, false},
        {"all usable, not of unit length", {{0, 0, 3}, {0, 0, 3}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelPart part = cone;
        if (!c.normals.empty()) {
            // The first normal fills the part and the second replaces the one at position 4, a rim
            // point that only two of the eight triangles use. All eight must still fall back to
            // made normals: a part never mixes the two kinds.
            part.normals.assign(part.positions.size(), c.normals[0]);
            part.normals[4] = c.normals[1];
        }
        const PlacedModel model = Placed({part});
        EXPECT_EQ(model.trianglesWithFileNormals, c.kept ? 8 : 0);
        EXPECT_EQ(model.trianglesWithGeneratedNormals, c.kept ? 0 : 8);
        const std::vector<Triangle> made = Made(model);
        ASSERT_EQ(made.size(), 8u);
        for (std::size_t corner = 0; corner < 24; ++corner) {
            const Vector4& n = made[corner / 3].vertices[corner % 3].normal;
            // Kept normals come out at unit length, (0, 0, 3) as (0, 0, 1). Made ones are looked
            // up by corner, which works because no triangle is dropped or moved.
            const Point3 expected = c.kept ? Point3{0, 0, 1} : smooth[corner];
            EXPECT_NEAR(n.x, expected.x, 1e-6) << corner;
            EXPECT_NEAR(n.y, expected.y, 1e-6) << corner;
            EXPECT_NEAR(n.z, expected.z, 1e-6) << corner;
        }
    }
}

TEST(PlaceParts, TrianglesWithoutAreaAreDroppedAndCountedTheRestKeptInOrder) {
    ModelPart part = Cone();
    // The three added points, positions 9 to 11, lie on the x axis: distinct corners that still
    // enclose no area.
    const std::uint32_t line = std::uint32_t(part.positions.size());
    part.positions.insert(part.positions.end(), {{2, 0, 0}, {3, 0, 0}, {5, 0, 0}});
    std::vector<std::uint32_t> corners(part.corners.begin(), part.corners.begin() + 9);
    // Three ways to have no area, placed between the cone's third and fourth triangles: a repeated
    // corner, three points in a line, and a single point three times.
    corners.insert(corners.end(), {0, 1, 1, line, line + 1, line + 2, 4, 4, 4});
    corners.insert(corners.end(), part.corners.begin() + 9, part.corners.end());
    part.corners = corners;
    const PlacedModel model = Placed({part});
    EXPECT_EQ(model.zeroAreaTrianglesDropped, 3);
    // Triangles that collapse to a line or a point count as triangles without area, not as dropped
    // lines or points.
    EXPECT_EQ(model.pointsDropped + model.linesDropped, 0);
    // The comparison covers the normals too, so the dropped triangles must not have bent the
    // smooth normals of the neighbours whose corners they use.
    ExpectSameTriangles(Made(model), Made(Placed({Cone()})));
}

TEST(PlaceParts, ABadPartIsRefusedSayingWhy) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<std::uint32_t> corners;
        std::size_t normals;
        const char* reason;
    } cases[] = {
        {"a corner just past the end", {0, 1, 9}, 0, "a face refers to vertex 9 (counting from 0) of a mesh of 9 vertices"},
        {"a corner far past the end", {0, 0xffffffffu, 1}, 0, "a face refers to vertex 4294967295 (counting from 0)"},
        {"corners not three for each triangle", {0, 1, 2, 3}, 0, "a mesh has 4 corners, which are not three for each"},
        {"fewer normals than positions", {0, 1, 2}, 2, "a mesh has 2 normals for its 9 vertices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cone has nine positions, so 9 is the first index out of range and 4294967295 the
        // largest a corner can hold.
        ModelPart bad = Cone();
        bad.corners = c.corners;
        bad.normals.assign(c.normals, Point3{nan, 0, 0});
        // A sound cone goes first, which shows that one bad part refuses the whole model and is
        // not just left out.
        const Result<PlacedModel> placed = PlaceParts({Cone(), bad}, UpAxis::kPlusY, nullptr);
        ASSERT_FALSE(placed);
        EXPECT_NE(placed.reason().find(c.reason), std::string::npos) << placed.reason();
    }
}

TEST(PlaceParts, EachUpAxisTurnsToPointUpWithItsNormals) {
    const struct {
        UpAxis axis;
        Point3 up;
    } cases[] = {
        {UpAxis::kPlusX, {1, 0, 0}},  {UpAxis::kMinusX, {-1, 0, 0}}, {UpAxis::kPlusY, {0, 1, 0}},
        {UpAxis::kMinusY, {0, -1, 0}}, {UpAxis::kPlusZ, {0, 0, 1}},  {UpAxis::kMinusZ, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.axis));
        // A triangle facing up the axis, one corner on it.
        ModelPart part;
        // With u along the axis, a is at right angles to it and b is u x a, so a x b points along
        // u and the corners u, u + a, u + b run counter-clockwise seen from above. For +x: a = (0,
        // 1, 1), b = (0, -1, 1), a x b = (2, 0, 0).
        const Point3 u = c.up, a{u.y + u.z, u.z + u.x, u.x + u.y}, b{u.y * a.z - u.z * a.y, u.z * a.x - u.x * a.z,
                                                                      u.x * a.y - u.y * a.x};
        part.positions = {u, {u.x + a.x, u.y + a.y, u.z + a.z}, {u.x + b.x, u.y + b.y, u.z + b.z}};
        part.corners = {0, 1, 2};
        const std::vector<Triangle> made = Made(Placed({part}, c.axis));
        ASSERT_EQ(made.size(), 1u);
        const Vertex& top = made[0].vertices[0];
        // Exact comparison works because turning one axis onto another only swaps and negates
        // coordinates; a negative zero still equals 0.
        EXPECT_EQ(top.position.x, 0.0f);
        EXPECT_EQ(top.position.y, 1.0f);
        EXPECT_EQ(top.position.z, 0.0f);
        // The part brings no normals, so this one is made from the winding. At unit length, a y of
        // 1 leaves nothing for x and z.
        EXPECT_NEAR(top.normal.y, 1.0f, 1e-6) << "the normal points up too";
    }
}

TEST(ResolvedUpAxis, AutoIsZForStlAnd3mfInAnyCaseYElsewhereAndAnAxisItself) {
    // Only the last extension counts, so "model.stl.obj" is not taken as STL, nor is "stl" without
    // a dot. An axis given outright wins over the name.
    const struct {
        UpAxis up;
        const char* name;
        UpAxis resolved;
    } cases[] = {
        {UpAxis::kAuto, "part.stl", UpAxis::kPlusZ},   {UpAxis::kAuto, "PART.STL", UpAxis::kPlusZ},
        {UpAxis::kAuto, "a/b.3mf", UpAxis::kPlusZ},    {UpAxis::kAuto, "model.gltf", UpAxis::kPlusY},
        {UpAxis::kAuto, "stl", UpAxis::kPlusY},        {UpAxis::kAuto, "model.stl.obj", UpAxis::kPlusY},
        {UpAxis::kMinusX, "part.stl", UpAxis::kMinusX}, {UpAxis::kPlusZ, "model.obj", UpAxis::kPlusZ},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolvedUpAxis(c.up, c.name), c.resolved) << c.name;
}

// Parts of several sizes, one empty, several placed alike: any stretch
// made on its own is the same stretch of the whole.
TEST(PlaceParts, AnyStretchOfTrianglesIsThatStretchOfTheWhole) {
    ModelPart moved = Cone(), empty = Cone();
    moved.transform = Rows({1, 0, 0, 4, 0, 1, 0, 0, 0, 0, 1, 0});
    // The positions stay, so this part has vertices but no triangles and the search for a
    // triangle's part must step over it.
    empty.corners.clear();
    // The triangles fall to the parts as 0 to 3, none, 4 to 11, 12 to 19 and 20 to 23.
    const PlacedModel model = Placed({Tetrahedron(true), empty, Cone(), moved, Tetrahedron(false)});
    ASSERT_EQ(model.triangles(), 24u);
    const std::vector<Triangle> whole = Made(model);
    // Starting at each triangle in turn puts stretches inside parts, on their borders and across
    // several: first 3 with count 11 takes the end of the tetrahedron, the whole cone and two
    // triangles of the moved one.
    for (std::size_t first = 0; first < whole.size(); ++first)
        for (std::size_t count = 1; first + count <= whole.size(); count += 5) {
            std::vector<Triangle> stretch(count);
            model.Make(first, count, stretch.data());
            ExpectSameTriangles(stretch, std::vector<Triangle>(whole.begin() + first, whole.begin() + first + count));
        }
    // Triangles 12 and 4 are the first of the two cones and start at their tips, at x = 4 and x =
    // 0. This fails if parts with equal meshes were given the same transform.
    EXPECT_EQ(whole[12].vertices[0].position.x, whole[4].vertices[0].position.x + 4) << "the moved cone";
}

}  // namespace
