// The smooth normals that the importer makes: which triangles have an area,
// the rule on small meshes made here and at a vertex where thousands of
// faces meet, the rule again on real models, and the result held against
// assimp's own smooth normals on the models of Debian's assimp-testmodels.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "model_import.h"
#include "smooth_normals.h"

namespace {

const double kPi = std::acos(-1.0);
const char kModels[] = "/usr/share/assimp/models";

double Degrees(const Point3& a, const Point3& b) {
    const double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    const double lengths = std::sqrt((double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z) *
                                     (double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z));
    if (!(lengths > 0)) return 180;
    return std::acos(std::clamp(dot / lengths, -1.0, 1.0)) * 180 / kPi;
}

// A mesh without normals of its own, with the corners of its triangles
// that have an area.
struct ModelMesh {
    aiMesh* mesh;
    std::vector<std::uint32_t> triangles;
    std::vector<Point3> positions;
};

// A model of assimp-testmodels read with the steps that ImportModel asks
// for: its meshes without normals (all of an STL's).
class TestModel {
public:
    explicit TestModel(const std::string& name) {
        const std::string path = std::string(kModels) + "/" + name;
        importer_.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_NORMALS);
        importer_.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, kCreaseAngleDegrees);
        const std::string extension = std::filesystem::path(name).extension().string();
        const bool stl = extension == ".stl" || extension == ".STL";
        const aiScene* scene = importer_.ReadFile(path, aiProcess_Triangulate | aiProcess_SortByPType |
                                                            (stl ? unsigned(aiProcess_RemoveComponent) : 0u));
        if (!scene) {
            error_ = path + ": " + importer_.GetErrorString();
            return;
        }
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            aiMesh* mesh = scene->mMeshes[m];
            if (mesh->HasNormals()) continue;
            ModelMesh taken{mesh, {}, {}};
            for (unsigned v = 0; v < mesh->mNumVertices; ++v)
                taken.positions.push_back({mesh->mVertices[v].x, mesh->mVertices[v].y, mesh->mVertices[v].z});
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                const aiFace& face = mesh->mFaces[f];
                if (face.mNumIndices != 3) continue;
                const unsigned* i = face.mIndices;
                if (HasArea(taken.positions[i[0]], taken.positions[i[1]], taken.positions[i[2]]))
                    taken.triangles.insert(taken.triangles.end(), i, i + 3);
            }
            if (!taken.triangles.empty()) meshes_.push_back(std::move(taken));
        }
    }
    const std::string& error() const { return error_; }
    const std::vector<ModelMesh>& meshes() const { return meshes_; }

    // assimp's smooth normals of the same triangles, one per corner: each
    // corner first becomes a vertex of its own, as assimp's step wants it.
    std::vector<std::vector<Point3>> AssimpNormals() {
        for (ModelMesh& m : meshes_) {
            aiMesh& mesh = *m.mesh;
            auto* vertices = new aiVector3D[m.triangles.size()];
            for (std::size_t c = 0; c < m.triangles.size(); ++c) vertices[c] = mesh.mVertices[m.triangles[c]];
            auto* faces = new aiFace[m.triangles.size() / 3];
            for (std::size_t f = 0; f < m.triangles.size() / 3; ++f) {
                faces[f].mNumIndices = 3;
                faces[f].mIndices = new unsigned[3]{unsigned(3 * f), unsigned(3 * f + 1), unsigned(3 * f + 2)};
            }
            delete[] mesh.mVertices;
            delete[] mesh.mFaces;
            mesh.mVertices = vertices;
            mesh.mNumVertices = unsigned(m.triangles.size());
            mesh.mFaces = faces;
            mesh.mNumFaces = unsigned(m.triangles.size() / 3);
        }
        importer_.ApplyPostProcessing(aiProcess_GenSmoothNormals);
        std::vector<std::vector<Point3>> normals;
        for (const ModelMesh& m : meshes_) {
            normals.emplace_back();
            for (unsigned v = 0; v < m.mesh->mNumVertices; ++v)
                normals.back().push_back({m.mesh->mNormals[v].x, m.mesh->mNormals[v].y, m.mesh->mNormals[v].z});
        }
        return normals;
    }

private:
    Assimp::Importer importer_;
    std::string error_;
    std::vector<ModelMesh> meshes_;
};

TEST(HasArea, OnlyCornersOnOneLineOrInOnePlaceHaveNone) {
    const float tiny = 1e-40f, huge = 3e38f, step = std::ldexp(1.0f, -20);
    const struct {
        const char* name;
        Point3 a, b, c;
        bool area;
    } cases[] = {
        {"a right triangle", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true},
        {"corners on a line", {0, 0, 0}, {0.5f, 0.25f, 1}, {1.5f, 0.75f, 3}, false},
        {"two corners in one place", {1, 2, 3}, {1, 2, 3}, {4, 5, 6}, false},
        {"all corners in one place", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, false},
        {"0 and -0 as one place", {0, 0, 0}, {-0.0f, 0, -0.0f}, {1, 1, 1}, false},
        // Where a cross product of floats would underflow or overflow.
        {"subnormal legs", {0, 0, 0}, {tiny, 0, 0}, {0, tiny, 0}, true},
        {"legs near the largest float", {0, 0, 0}, {huge, 0, 0}, {0, huge, 0}, true},
        {"one corner a hair off the line", {0, 0, 0}, {1, 0, 0}, {2, step, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasArea(c.a, c.b, c.c), c.area);
    }
}

// Two triangles hinged along the x axis from (0, 0, 0) to (1, 0, 0): the
// first in the plane z = 0 facing +z, the second turned about the hinge by
// `fold` degrees, facing (0, sin fold, cos fold). Each has its own three corners
// unless shared, then they share the hinge's two vertices. Their angles at
// the hinge are equal (90 and 45 degrees), so a shared normal there is the
// half-way one.
struct Mesh {
    std::vector<Point3> positions;
    std::vector<std::uint32_t> triangles;
};

Mesh Hinge(double fold, bool shared, Point3 secondOrigin = {0, 0, 0}, Point3 secondEnd = {1, 0, 0}) {
    const float c = float(std::cos(fold * kPi / 180)), s = float(std::sin(fold * kPi / 180));
    if (shared) return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -c, s}}, {0, 1, 2, 1, 0, 3}};
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, secondEnd, secondOrigin, {0, -c, s}}, {0, 1, 2, 3, 4, 5}};
}

Point3 Tilted(double degrees) {
    return {0, float(std::sin(degrees * kPi / 180)), float(std::cos(degrees * kPi / 180))};
}

// The hinge folded 40 degrees with its second face, scaled by size, cut
// into `pieces` triangles that fan from the origin across its far edge.
// The origin is corner 0 of the first face and corner 4 of the fan's first.
Mesh FanBesideFace(int pieces, float size) {
    Mesh mesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {0, 1, 2}};
    const Point3 far = {0, -Tilted(40).z, Tilted(40).y};
    for (int i = 0; i <= pieces; ++i) {
        const float t = float(i) / pieces;
        mesh.positions.push_back({size * (1 - t), size * t * far.y, size * t * far.z});
    }
    for (std::uint32_t i = 0; i < std::uint32_t(pieces); ++i)
        mesh.triangles.insert(mesh.triangles.end(), {4 + i, 3, 5 + i});
    return mesh;
}

TEST(SmoothNormals, FollowTheRuleOnSmallMeshes) {
    const float aboveOne = std::nextafter(1.0f, 2.0f);
    const struct {
        const char* name;
        Mesh mesh;
        std::vector<std::pair<std::size_t, Point3>> expected;  // corner, its normal
    } cases[] = {
        // The hinge's four corners share the half-way normal below the crease
        // angle, keep their faces' above it; the far corners always do.
        {"fold of 40 degrees", Hinge(40, false), {{0, Tilted(20)}, {1, Tilted(20)}, {3, Tilted(20)}, {4, Tilted(20)},
                                                  {2, Tilted(0)}, {5, Tilted(40)}}},
        {"fold of 60 degrees", Hinge(60, false), {{0, Tilted(0)}, {1, Tilted(0)}, {3, Tilted(60)}, {4, Tilted(60)}}},
        // Per corner even where the file shares the vertices.
        {"shared vertices, 40 degrees", Hinge(40, true), {{0, Tilted(20)}, {1, Tilted(20)}, {3, Tilted(20)},
                                                          {4, Tilted(20)}}},
        {"shared vertices, 60 degrees", Hinge(60, true), {{0, Tilted(0)}, {1, Tilted(0)}, {3, Tilted(60)},
                                                          {4, Tilted(60)}}},
        {"-0 welds with 0", Hinge(40, false, {-0.0f, 0, -0.0f}), {{0, Tilted(20)}, {4, Tilted(20)}}},
        // Exactly the same position only: a float apart is apart.
        {"one float apart", Hinge(40, false, {0, 0, 0}, {aboveOne, 0, 0}),
         {{0, Tilted(20)}, {4, Tilted(20)}, {1, Tilted(0)}, {3, Tilted(40)}}},
        {"coordinates near the largest float", [] {
             Mesh mesh = Hinge(40, false);
             for (Point3& p : mesh.positions) p = {p.x * 3e38f, p.y * 3e38f, p.z * 3e38f};
             return mesh;
         }(),
         {{0, Tilted(20)}, {2, Tilted(0)}}},
        // Weighted by angle: neither how finely a face is cut nor its size
        // pulls the normal at the origin off the half-way one.
        {"a face cut into a fan of eight", FanBesideFace(8, 1), {{0, Tilted(20)}, {4, Tilted(20)}, {25, Tilted(20)}}},
        {"a face a hundred times smaller", FanBesideFace(1, 0.01f), {{0, Tilted(20)}, {4, Tilted(20)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Point3> normals = SmoothNormals(c.mesh.positions, c.mesh.triangles, kCreaseAngleDegrees);
        ASSERT_EQ(normals.size(), c.mesh.triangles.size());
        for (const auto& [corner, normal] : c.expected) {
            SCOPED_TRACE("corner " + std::to_string(corner));
            EXPECT_LT(Degrees(normals[corner], normal), 1e-3);
            EXPECT_NEAR(std::hypot(normals[corner].x, normals[corner].y, normals[corner].z), 1, 1e-6);
        }
    }
}

// The set-up installs them: a test that needs them fails without them.
::testing::AssertionResult TestModelsInstalled() {
    if (std::filesystem::is_directory(kModels)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "assimp's test models are missing from " << kModels
                                         << ": the set-up installs them (assimp-testmodels)";
}

// The rule written out plainly: for each corner, every corner at an equal
// position whose face lies within the crease angle, weighted by its angle,
// its own always. A pair is decided as SmoothNormals decides it, by the float
// dot product of the faces' float unit normals against the float cosine of
// the angle. On whole-number coordinates below 2^12 the normals' cross
// products and their squared lengths are exact in double, so that these are
// SmoothNormals' unit normals to the bit and each pair is decided alike;
// elsewhere a pair that rounding decides may go either way.
std::vector<Point3> ByTheRule(const std::vector<Point3>& positions, const std::vector<std::uint32_t>& triangles,
                              double creaseDegrees = kCreaseAngleDegrees) {
    const float limit = float(std::cos(creaseDegrees * kPi / 180));
    auto at = [&](std::size_t corner) { return positions[triangles[corner]]; };
    auto minus = [](Point3 a, Point3 b) { return Point3{a.x - b.x, a.y - b.y, a.z - b.z}; };
    std::vector<Point3> faces;
    std::vector<double> angles;
    std::map<std::tuple<float, float, float>, std::vector<std::size_t>> places;
    for (std::size_t c = 0; c < triangles.size(); c += 3) {
        const Point3 &a = at(c), &b = at(c + 1), &d = at(c + 2);
        const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double v[3] = {double(d.x) - a.x, double(d.y) - a.y, double(d.z) - a.z};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        faces.push_back({float(n[0] / length), float(n[1] / length), float(n[2] / length)});
        for (int k = 0; k < 3; ++k) {
            angles.push_back(Degrees(minus(at(c + (k + 1) % 3), at(c + k)), minus(at(c + (k + 2) % 3), at(c + k))));
            const Point3 p = at(c + k);
            places[{p.x, p.y, p.z}].push_back(c + k);
        }
    }
    std::vector<Point3> normals(triangles.size());
    for (const auto& [place, corners] : places)
        for (std::size_t c : corners) {
            double sum[3] = {0, 0, 0};
            for (std::size_t other : corners) {
                const Point3 &a = faces[c / 3], &b = faces[other / 3];
                const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
                if (other != c && !(dot >= limit)) continue;
                sum[0] += angles[other] * b.x, sum[1] += angles[other] * b.y, sum[2] += angles[other] * b.z;
            }
            const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
            normals[c] = {float(sum[0] / length), float(sum[1] / length), float(sum[2] / length)};
        }
    return normals;
}

// Triangles about the origin, one (origin, a, b) for each pair of far
// corners, every corner a vertex of its own.
Mesh AboutOrigin(const std::vector<std::pair<Point3, Point3>>& far) {
    Mesh mesh;
    for (const auto& [a, b] : far) {
        const std::uint32_t first = std::uint32_t(mesh.positions.size());
        mesh.positions.insert(mesh.positions.end(), {{0, 0, 0}, a, b});
        mesh.triangles.insert(mesh.triangles.end(), {first, first + 1, first + 2});
    }
    return mesh;
}

Point3 Rounded(double x, double y, double z) {
    return {float(std::lround(x)), float(std::lround(y)), float(std::lround(z))};
}

// A fan of `triangles` out to a rim of radius 4000 whose height goes up and
// down five times around it, in whole numbers (the benchmark's fan): its
// faces tilt 11 to 45 degrees from +z, their normals along a wavy curve,
// each a few degrees off it by the rounding.
Mesh WavyFan(int triangles) {
    auto rim = [&](int i) {
        const double angle = 2 * kPi * i / triangles;
        return Rounded(4000 * std::cos(angle), 4000 * std::sin(angle), 800 * std::sin(5 * angle));
    };
    std::vector<std::pair<Point3, Point3>> far;
    for (int i = 0; i < triangles; ++i) far.push_back({rim(i), rim(i + 1)});
    return AboutOrigin(far);
}

// A fan out to a rim of `sides` straight sides (an even number), its
// corners alternately 256 above and below the plane z = 0, each side cut
// into `pieces` triangles: the pieces of a side are one cross product, so
// they share one face normal to the bit.
Mesh PleatedFan(int sides, int pieces) {
    auto corner = [&](int k) {
        const double angle = 2 * kPi * k / sides;
        const Point3 c = Rounded(3800.0 / pieces * std::cos(angle), 3800.0 / pieces * std::sin(angle),
                                 (k % 2 ? 256.0 : -256.0) / pieces);
        return Point3{c.x * pieces, c.y * pieces, c.z * pieces};
    };
    std::vector<std::pair<Point3, Point3>> far;
    for (int k = 0; k < sides; ++k) {
        const Point3 from = corner(k), to = corner(k + 1);
        const Point3 step{(to.x - from.x) / pieces, (to.y - from.y) / pieces, (to.z - from.z) / pieces};
        auto at = [&](int j) { return Point3{from.x + j * step.x, from.y + j * step.y, from.z + j * step.z}; };
        for (int j = 0; j < pieces; ++j) far.push_back({at(j), at(j + 1)});
    }
    return AboutOrigin(far);
}

// Triangles whose face normals lie in three clusters, tilted 0, 50 and 100
// degrees from +z towards +x, each normal a ten-thousandth of a radian or
// so off its cluster's by the rounding to whole numbers, their angles at
// the origin from 30 to 150 degrees: the pairs of the first two clusters,
// and of the last two, lie about the crease angle apart, many nearer to it
// than a float dot product's rounding.
Mesh ClustersAtTheCreaseAngle(int perCluster) {
    std::vector<std::pair<Point3, Point3>> far;
    for (int k = 0; k < 3; ++k) {
        const double tilt = k * kCreaseAngleDegrees * kPi / 180;
        const double normal[3] = {std::sin(tilt), 0, std::cos(tilt)};
        // Two unit vectors square to the normal and to each other: (0, 1, 0)
        // and normal x (0, 1, 0), turned about the normal.
        const double across[3] = {-normal[2], 0, normal[0]};
        for (int j = 0; j < perCluster; ++j) {
            const double turn = 2 * kPi * j / perCluster, opening = (30 + 120.0 * j / perCluster) * kPi / 180;
            const double first[3] = {std::sin(turn) * across[0], std::cos(turn), std::sin(turn) * across[2]};
            const double second[3] = {normal[1] * first[2] - normal[2] * first[1],
                                      normal[2] * first[0] - normal[0] * first[2],
                                      normal[0] * first[1] - normal[1] * first[0]};
            auto toward = [&](double along) {
                const double c = 4000 * std::cos(along), s = 4000 * std::sin(along);
                return Rounded(c * first[0] + s * second[0], c * first[1] + s * second[1], c * first[2] + s * second[2]);
            };
            far.push_back({toward(0), toward(opening)});
        }
    }
    return AboutOrigin(far);
}

// Where thousands of faces meet at one vertex and span more than the crease
// angle, SmoothNormals takes each corner's faces from a tree of their
// normals; the normals are still the rule's, to the rounding of their sums,
// and a single face misjudged would turn a sum by a hundredth of a degree.
TEST(SmoothNormals, FollowTheRuleWhereThousandsOfFacesMeet) {
    const struct {
        const char* name;
        Mesh mesh;
        double creaseDegrees;
    } cases[] = {
        {"a wavy fan, its normals all apart", WavyFan(3000), kCreaseAngleDegrees},
        {"a pleated fan, 64 faces to each of its normals", PleatedFan(48, 64), kCreaseAngleDegrees},
        {"normals in clusters about the crease angle apart", ClustersAtTheCreaseAngle(400), kCreaseAngleDegrees},
        // A face lies within 0 degrees of its own normal or, by rounding, not.
        {"a crease angle of 0", WavyFan(3000), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Point3> ours = SmoothNormals(c.mesh.positions, c.mesh.triangles, c.creaseDegrees);
        const std::vector<Point3> rule = ByTheRule(c.mesh.positions, c.mesh.triangles, c.creaseDegrees);
        ASSERT_EQ(ours.size(), rule.size());
        // The corners at the origin, 0, 3, 6, ... (those of the far corners
        // meet few faces and take the way of the small meshes).
        long off = 0;
        double worst = 0, spread = 0;
        for (std::size_t corner = 0; corner < ours.size(); corner += 3) {
            const double angle = Degrees(ours[corner], rule[corner]);
            off += !(angle < 1e-4) || !(std::abs(std::hypot(ours[corner].x, ours[corner].y, ours[corner].z) - 1) < 1e-6);
            worst = std::max(worst, angle);
            spread = std::max(spread, Degrees(rule[corner], rule[0]));
        }
        EXPECT_EQ(off, 0) << "of " << ours.size() / 3 << " corners, the worst " << worst << " degrees off";
        // Not one normal shared by every corner at the origin: the faces there span the crease.
        EXPECT_GT(spread, c.creaseDegrees / 2);
    }
}

// Coarse and CAD models, where many faces meet at their corners across
// creases and near the crease angle.
TEST(SmoothNormals, FollowTheRuleOnRealModels) {
    ASSERT_TRUE(TestModelsInstalled());
    for (const char* name : {"STL/Wuson.stl", "STL/3DSMaxExport.STL", "COB/dwarf.cob", "IFC/AC14-FZK-Haus.ifc",
                             "NFF/NFF/cylinder.nff"}) {
        SCOPED_TRACE(name);
        const TestModel model(name);
        ASSERT_EQ(model.error(), "");
        ASSERT_FALSE(model.meshes().empty());
        long corners = 0, off = 0;
        double worst = 0;
        for (const ModelMesh& m : model.meshes()) {
            const std::vector<Point3> ours = SmoothNormals(m.positions, m.triangles, kCreaseAngleDegrees);
            const std::vector<Point3> rule = ByTheRule(m.positions, m.triangles);
            for (std::size_t c = 0; c < ours.size(); ++c) {
                const double angle = Degrees(ours[c], rule[c]);
                ++corners;
                off += angle > 0.01;
                worst = std::max(worst, angle);
            }
        }
        EXPECT_EQ(off, 0) << "of " << corners << " corners, the worst " << worst << " degrees off";
    }
}

// assimp sums its faces' unit normals unweighted, welding positions within
// 1e-4 of the mesh's box diagonal; ours are weighted by angle and welded
// exactly. On a smooth surface (a curved one cut into many small faces, or
// regularly, as spheres, an egg, a subdivision surface, a cylinder's side)
// the weighting hardly matters: the faces around a corner either differ by
// a few degrees, or are alike by symmetry. On coarse, irregular models
// (low-poly characters, where the faces at a corner span a median 30 to 40
// degrees) the weighting decides the normal; in CAD exports, beside that,
// corners a hair apart (1e-17 to 1e-4 of the diagonal) are one to assimp
// and apart to us. Those rows hold what they measure today, less a margin.
TEST(SmoothNormalsAgainstAssimp, CornersAgreeWithin5DegreesOnSmoothSurfaces) {
    ASSERT_TRUE(TestModelsInstalled());
    const struct {
        const char* model;
        double withinFive;  // percent of corners within 5 degrees of assimp's, at least
    } cases[] = {
        // Smooth surfaces.
        {"STL/sphereWithHole.stl", 99},
        {"AC/SphereWithLight.ac", 99},
        {"AC/SphereWithLightUvScaling4X.ac", 99},
        {"AC/sample_subdiv.ac", 99},
        {"COB/molecule.cob", 99},
        {"DXF/PinkEggFromLW.dxf", 99},
        {"NFF/NFF/spheres.nff", 99},
        {"NFF/NFF/ManyEarthsNotJustOne.nff", 99},
        {"NFF/NFF/cylinder.nff", 99},
        // Assimp's other STL files: single flat triangles, and low-poly
        // characters (88.6 %, 80.6 %, 66.7 % today).
        {"STL/triangle.stl", 99},
        {"STL/triangle_with_two_solids.stl", 99},
        {"STL/Wuson.stl", 85},
        {"STL/Spider_binary.stl", 75},
        {"STL/Spider_ascii.stl", 75},
        {"STL/3DSMaxExport.STL", 60},
        // Coarse (77.3 % today) and CAD (94.4 %, 88.2 %).
        {"COB/dwarf.cob", 70},
        {"IFC/AC14-FZK-Haus.ifc", 90},
        {"DXF/issue_2229.dxf", 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        TestModel model(c.model);
        ASSERT_EQ(model.error(), "");
        std::vector<std::vector<Point3>> ours;
        for (const ModelMesh& m : model.meshes())
            ours.push_back(SmoothNormals(m.positions, m.triangles, kCreaseAngleDegrees));
        const std::vector<std::vector<Point3>> theirs = model.AssimpNormals();
        long corners = 0, within = 0;
        double worst = 0;
        for (std::size_t m = 0; m < ours.size(); ++m)
            for (std::size_t k = 0; k < ours[m].size(); ++k) {
                const double angle = Degrees(ours[m][k], theirs[m][k]);
                ++corners;
                within += angle <= 5;
                worst = std::max(worst, angle);
            }
        ASSERT_GT(corners, 0);
        const double share = 100.0 * within / corners;
        EXPECT_GE(share, c.withinFive) << "of " << corners << " corners; the worst " << worst << " degrees off";
    }
}

}  // namespace
