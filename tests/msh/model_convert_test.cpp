// msh convert, run as a user runs it, on small models that the test writes in
// several formats.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <list>
#include <sstream>

#include "byte_files.h"
#include "import_limits.h"
#include "model_import.h"
#include "mesh_file.h"
#include "model_files.h"
#include "msh_run.h"
#include "temporary_directory.h"
#include "vector_math.h"

namespace {


std::list<Triangle> ReadConverted(const std::string& path) {
    std::list<Triangle> triangles;
    std::int32_t count = 0;
    EXPECT_TRUE(ReadMeshFile(path.c_str(), triangles, count)) << path;
    return triangles;
}

// The converted cube: 12 triangles, front faces counter-clockwise seen from
// outside (the face normal of the winding points away from the centre), and
// every vertex normal that of its flat face, as the file's or as generated
// with the crease angle (the cube's 90-degree edges stay hard).
void ExpectFlatOutwardCube(const std::list<Triangle>& triangles, Vec centre) {
    ASSERT_EQ(triangles.size(), 12u);
    for (const Triangle& t : triangles) {
        const Vec face = Cross(Sub(t.vertices[1].position, t.vertices[0].position),
                               Sub(t.vertices[2].position, t.vertices[0].position));
        const Vec out = Sub(t.vertices[0].position, Vector4{float(centre.x), float(centre.y), float(centre.z), 1});
        EXPECT_GT(Dot(face, out), 0) << "winding points inwards";
        for (const Vertex& v : t.vertices) {
            const Vec n{v.normal.x, v.normal.y, v.normal.z};
            EXPECT_NEAR(Dot(n, face) / Length(face), 1.0, 1e-5) << "normal not the face's";
            EXPECT_EQ(v.reserved[0], 0u);
            EXPECT_EQ(v.reserved[1], 0u);
        }
    }
}

class ModelConvertTest : public ::testing::Test {
protected:
    std::string In(const std::string& name) const { return directory.File(name); }
    // A failed convert leaves the OUT that held kEarlier as it was, and no
    // temporary file beside it.
    void ExpectOutAsItWas(const std::string& out) const {
        const Bytes left = ReadBytes(out);
        EXPECT_EQ(std::string(left.begin(), left.end()), kEarlier);
        for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
            EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    }
    static constexpr const char* kEarlier = "what was there";
    TemporaryDirectory directory;
};

TEST_F(ModelConvertTest, CubesInEachFormatKeepOrMakeTheirNormals) {
    const CubeModel cube = Cube({0, 0, 0}, 1);
    WriteText(In("with-normals.obj"), CubeAsObj(cube, true));
    WriteText(In("without-normals.obj"), CubeAsObj(cube, false));
    WriteBytes(In("binary.stl"), CubeAsBinaryStl(cube));
    WriteBytes(In("SHOUTED.STL"), CubeAsBinaryStl(cube));
    WriteText(In("ascii.stl"), CubeAsAsciiStl(cube));
    // Mirrored by its node: the winding must be turned back to stay outward.
    WriteText(In("mirrored.gltf"), CubeAsGltf(cube, "\"scale\":[-1,1,1]"));
    const struct {
        const char* file;
        const char* normals;  // as the summary gives them
    } cases[] = {
        {"with-normals.obj", "normals: 12 from the file, 0 generated"},
        {"without-normals.obj", "normals: 0 from the file, 12 generated"},
        // STL stores only face normals (here wrong ones): smooth ones are made.
        {"binary.stl", "normals: 0 from the file, 12 generated"},
        {"SHOUTED.STL", "normals: 0 from the file, 12 generated"},
        {"ascii.stl", "normals: 0 from the file, 12 generated"},
        {"mirrored.gltf", "normals: 0 from the file, 12 generated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = directory.File(std::string(c.file) + ".msh");
        const RunResult converted = RunMsh({"convert", In(c.file), out});
        ASSERT_EQ(converted.status, 0) << converted.output;
        EXPECT_NE(converted.output.find("wrote 12 triangles"), std::string::npos) << converted.output;
        EXPECT_NE(converted.output.find(c.normals), std::string::npos) << converted.output;
        ExpectFlatOutwardCube(ReadConverted(out), {0, 0, 0});
    }
}

// Smooth normals where the surface is smooth: the faces of a shallow pyramid
// meet at less than the crease angle, so its apex normal is shared.
// The bounding box of a converted model.
struct Bounds {
    Vec low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
};
Bounds BoundsOf(const std::list<Triangle>& triangles) {
    Bounds b;
    for (const Triangle& t : triangles)
        for (const Vertex& v : t.vertices) {
            b.low = {std::min(b.low.x, double(v.position.x)), std::min(b.low.y, double(v.position.y)),
                     std::min(b.low.z, double(v.position.z))};
            b.high = {std::max(b.high.x, double(v.position.x)), std::max(b.high.y, double(v.position.y)),
                      std::max(b.high.z, double(v.position.z))};
        }
    return b;
}
void ExpectBounds(const Bounds& b, Vec low, Vec high) {
    const double got[6] = {b.low.x, b.low.y, b.low.z, b.high.x, b.high.y, b.high.z};
    const double expected[6] = {low.x, low.y, low.z, high.x, high.y, high.z};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], expected[i], 1e-5) << (i < 3 ? "low " : "high ") << "xyz"[i % 3];
}

// The box from the origin to (1, 2, 3), its sides telling its axes apart,
// with each --up: that axis points up (+y) after the turn, and the
// normals turned with the positions (the cube's faces stay flat and
// outward). Unfitted, so the coordinates show the turn alone.
TEST_F(ModelConvertTest, UpTurnsItsAxisToPointUpWithTheNormals) {
    WriteText(In("box.obj"), CubeAsObj(Box({0, 0, 0}, {1, 2, 3}), false));
    const struct {
        const char* up;
        Vec low, high;
    } cases[] = {
        {"auto", {0, 0, 0}, {1, 2, 3}},   // an OBJ declares no axis and is not turned
        {"+y", {0, 0, 0}, {1, 2, 3}},     // no turn
        {"+z", {0, 0, -2}, {1, 3, 0}},    // -90 about x: (x, z, -y)
        {"-z", {0, -3, 0}, {1, 0, 2}},    // +90 about x: (x, -z, y)
        {"+x", {-2, 0, 0}, {0, 1, 3}},    // +90 about z: (-y, x, z)
        {"-x", {0, -1, 0}, {2, 0, 3}},    // -90 about z: (y, -x, z)
        {"-y", {0, -2, -3}, {1, 0, 0}},   // 180 about x: (x, -y, -z)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.up);
        const std::string out = In(std::string("up") + c.up + ".msh");
        const RunResult converted = RunMsh({"convert", In("box.obj"), out, "--up", c.up, "--fit", "none"});
        ASSERT_EQ(converted.status, 0) << converted.output;
        const std::list<Triangle> turned = ReadConverted(out);
        ExpectBounds(BoundsOf(turned), c.low, c.high);
        ExpectFlatOutwardCube(turned, {(c.low.x + c.high.x) / 2, (c.low.y + c.high.y) / 2, (c.low.z + c.high.z) / 2});
    }
}

// auto turns the formats that declare no axis and are Z-up by custom (STL),
// leaves the others (OBJ, PLY), and leaves Collada, whose declared Z_UP the
// importer has turned already, unturned a second time.
TEST_F(ModelConvertTest, AutoTurnsOnlyWhatIsZUpAndNotYetTurned) {
    const CubeModel box = Box({0, 0, 0}, {1, 2, 3});
    WriteBytes(In("box.stl"), CubeAsBinaryStl(box));
    WriteText(In("box.obj"), CubeAsObj(box, false));
    WriteText(In("box.ply"), CubeAsPly(box));
    WriteText(In("box.dae"), CubeAsCollada(box, "Z_UP"));
    WriteText(In("y.dae"), CubeAsCollada(box, "Y_UP"));
    const Vec zUpLow{0, 0, -2}, zUpHigh{1, 3, 0}, asItIs{1, 2, 3};
    const struct {
        const char* file;
        Vec low, high;
    } cases[] = {
        {"box.stl", zUpLow, zUpHigh}, {"box.obj", {0, 0, 0}, asItIs}, {"box.ply", {0, 0, 0}, asItIs},
        {"box.dae", zUpLow, zUpHigh}, {"y.dae", {0, 0, 0}, asItIs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = In(std::string(c.file) + ".msh");
        const RunResult converted = RunMsh({"convert", In(c.file), out, "--no-fit"});
        ASSERT_EQ(converted.status, 0) << converted.output;
        ExpectBounds(BoundsOf(ReadConverted(out)), c.low, c.high);
    }
    // Named, the axis is the file's as the importer gives it: +y leaves the STL as it is.
    ASSERT_EQ(RunMsh({"convert", In("box.stl"), In("stl-y.msh"), "--no-fit", "--up", "+y"}).status, 0);
    ExpectBounds(BoundsOf(ReadConverted(In("stl-y.msh"))), {0, 0, 0}, asItIs);
}

TEST_F(ModelConvertTest, GeneratedNormalsAreSmoothBelowTheCreaseAngle) {
    WriteText(In("roof.obj"),
              "v 0 0 0.2\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
              "f 1 2 3\nf 1 3 4\nf 1 4 5\nf 1 5 2\n");
    const std::string out = directory.File("roof.msh");
    ASSERT_EQ(RunMsh({"convert", In("roof.obj"), out, "--no-fit"}).status, 0);
    for (const Triangle& t : ReadConverted(out)) {
        const Vector4& apex = t.vertices[0].normal;
        EXPECT_NEAR(apex.x, 0, 1e-5);
        EXPECT_NEAR(apex.y, 0, 1e-5);
        EXPECT_NEAR(apex.z, 1, 1e-5);
    }
}

TEST_F(ModelConvertTest, FitCentresTheBoxAndPutsTheOutlineAt18) {
    WriteText(In("far.obj"), CubeAsObj(Cube({10, 20, -30}, 50), false));
    const std::string fitted = directory.File("fitted.msh"), kept = directory.File("kept.msh");
    const RunResult fit = RunMsh({"convert", In("far.obj"), fitted});
    ASSERT_EQ(fit.status, 0) << fit.output;
    ASSERT_EQ(RunMsh({"convert", In("far.obj"), kept, "--no-fit", "--fit", "none"}).status, 0);  // they agree

    const double farthest = 1.8 / 1.03;  // a cube's corners all lie farthest
    char scale[32];
    std::snprintf(scale, sizeof scale, "fitted, scale %g", farthest / (50 * std::sqrt(3.0)));
    EXPECT_NE(fit.output.find(scale), std::string::npos) << fit.output;
    for (const Triangle& t : ReadConverted(fitted))
        for (const Vertex& v : t.vertices) EXPECT_NEAR(Length(Sub(v.position, Vector4{0, 0, 0, 1})), farthest, 1e-5);
    ExpectFlatOutwardCube(ReadConverted(fitted), {0, 0, 0});
    for (const Triangle& t : ReadConverted(kept))
        for (const Vertex& v : t.vertices) EXPECT_NEAR(std::fabs(v.position.x - 10), 50, 1e-4);
}

// glTF with the mesh under a node that moves and scales it; a PLY with
// normals of its own; points and lines are dropped and counted.
TEST_F(ModelConvertTest, NodeTransformsApplyAndOtherPrimitivesAreDropped) {
    // Positions (0, 0, 0), (1, 0, 0), (0, 1, 0) as little-endian floats, base64.
    const std::string positions = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
    WriteText(In("moved.gltf"),
              "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
              "\"nodes\":[{\"mesh\":0,\"translation\":[10,0,0],\"scale\":[2,2,2]}],"
              "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
              "\"buffers\":[{\"byteLength\":36,\"uri\":\"data:application/octet-stream;base64," + positions + "\"}],"
              "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":36}],"
              "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\","
              "\"min\":[0,0,0],\"max\":[1,1,0]}]}");
    const std::string gltf = directory.File("moved.msh");
    const RunResult moved = RunMsh({"convert", In("moved.gltf"), gltf, "--no-fit"});
    ASSERT_EQ(moved.status, 0) << moved.output;
    const std::list<Triangle> triangle = ReadConverted(gltf);
    ASSERT_EQ(triangle.size(), 1u);
    const Vector4* p[3] = {&triangle.front().vertices[0].position, &triangle.front().vertices[1].position,
                           &triangle.front().vertices[2].position};
    EXPECT_EQ(p[0]->x, 10.0f);
    EXPECT_EQ(p[1]->x, 12.0f);
    EXPECT_EQ(p[2]->y, 2.0f);
    EXPECT_NEAR(triangle.front().vertices[0].normal.z, 1.0f, 1e-6) << "generated, facing +Z";

    WriteText(In("lit.ply"),
              "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
              "property float nx\nproperty float ny\nproperty float nz\nelement face 1\n"
              "property list uchar int vertex_indices\nend_header\n"
              "0 0 0 0 0.6 0.8\n1 0 0 0 0.6 0.8\n0 1 0 0 0.6 0.8\n3 0 1 2\n");
    const RunResult ply = RunMsh({"convert", In("lit.ply"), directory.File("lit.msh")});
    ASSERT_EQ(ply.status, 0) << ply.output;
    EXPECT_NE(ply.output.find("normals: 1 from the file, 0 generated"), std::string::npos) << ply.output;
    EXPECT_NEAR(ReadConverted(directory.File("lit.msh")).front().vertices[2].normal.y, 0.6f, 1e-6);

    WriteText(In("mixed.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 1\nf 1 2 3\nl 1 4\nl 2 4\np 4\n");
    const RunResult mixed = RunMsh({"convert", In("mixed.obj"), directory.File("mixed.msh")});
    ASSERT_EQ(mixed.status, 0) << mixed.output;
    EXPECT_NE(mixed.output.find("wrote 1 triangle to"), std::string::npos) << mixed.output;
    EXPECT_NE(mixed.output.find("dropped 1 point, 2 lines and 0 zero-area triangles"), std::string::npos)
        << mixed.output;
}

// Meshes come out in the file's order, each triangle whole, however the
// triangles are made and written in blocks: here two grids of 7200 and 1800
// triangles (blocks of thousands cross both the end of the first and the
// meshes of points and lines, which hold no triangles, around them).
TEST_F(ModelConvertTest, ManyMeshesComeOutInTheirOrderAcrossBlocks) {
    std::string obj = "o points\nv 0 0 9\np 1\n";
    int vertices = 1;  // so far; the file counts them from 1
    std::vector<std::array<float, 9>> expected;
    const auto grid = [&](const char* name, int n, float z) {
        const CubeModel cells = Grid(n);
        obj += std::string("o ") + name + "\n";
        for (const Point3& c : cells.corners)
            obj += "v " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(z) + "\n";
        for (const auto& t : cells.triangles) {
            obj += "f " + std::to_string(vertices + 1 + t[0]) + " " + std::to_string(vertices + 1 + t[1]) + " " +
                   std::to_string(vertices + 1 + t[2]) + "\n";
            std::array<float, 9> corners{};
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 3; ++i) corners[3 * k + i] = i < 2 ? cells.corners[t[k]][i] : z;
            expected.push_back(corners);
        }
        vertices += int(cells.corners.size());
    };
    grid("first", 60, 0);
    obj += "o lines\nl 1 2\n";
    grid("second", 30, 5);
    WriteText(In("meshes.obj"), obj);
    const RunResult converted = RunMsh({"convert", In("meshes.obj"), In("meshes.msh"), "--no-fit"});
    ASSERT_EQ(converted.status, 0) << converted.output;
    const std::list<Triangle> triangles = ReadConverted(In("meshes.msh"));
    ASSERT_EQ(triangles.size(), expected.size());
    std::size_t at = 0, wrong = 0;
    for (const Triangle& t : triangles) {
        for (int k = 0; k < 3; ++k) {
            const Vector4& p = t.vertices[k].position;
            if (p.x != expected[at][3 * k] || p.y != expected[at][3 * k + 1] || p.z != expected[at][3 * k + 2])
                ++wrong;
        }
        ++at;
    }
    EXPECT_EQ(wrong, 0u) << "corners out of place";
}

// A triangle whose corners lie on a line or in one place draws nothing and
// has no normal (it was given a zero one, which msh info counted as not of
// unit length): it is dropped and counted, with the file's normals too.
TEST_F(ModelConvertTest, ZeroAreaTrianglesAreDroppedAndCounted) {
    CubeModel cube = Cube({0, 0, 0}, 1);
    cube.triangles.push_back({0, 1, 1});
    WriteBytes(In("cube.stl"), CubeAsBinaryStl(cube));
    const std::string plyHeader = "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                                  "property float z\nproperty float nx\nproperty float ny\nproperty float nz\n"
                                  "element face 2\nproperty list uchar int vertex_indices\nend_header\n";
    const struct {
        const char* file;
        std::string content;
        const char* summary;
    } cases[] = {
        {"line.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 0 0\nf 1 2 3\nf 1 2 4\n",
         "wrote 1 triangle to"},
        {"point.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 1 0\nv 0 1 0\nf 1 2 3\nf 3 4 5\n", "wrote 1 triangle to"},
        {"lit.ply", plyHeader + "0 0 0 0 0 1\n1 0 0 0 0 1\n0 1 0 0 0 1\n2 0 0 0 0 1\n3 0 1 2\n3 0 1 3\n",
         "normals: 1 from the file, 0 generated; dropped 0 points, 0 lines and 1 zero-area triangle;"},
        {"cube.stl", "", "normals: 0 from the file, 12 generated; dropped 0 points, 0 lines and 1 zero-area triangle;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.content.empty()) WriteText(In(c.file), c.content);
        const std::string out = directory.File(std::string(c.file) + ".msh");
        const RunResult converted = RunMsh({"convert", In(c.file), out});
        ASSERT_EQ(converted.status, 0) << converted.output;
        EXPECT_NE(converted.output.find(c.summary), std::string::npos) << converted.output;
        EXPECT_NE(converted.output.find("and 1 zero-area triangle;"), std::string::npos) << converted.output;
        const RunResult described = RunMsh({"info", out});
        EXPECT_NE(described.output.find("normals not of unit length: 0\n"), std::string::npos) << described.output;
    }
    ExpectFlatOutwardCube(ReadConverted(directory.File("cube.stl.msh")), {0, 0, 0});
}

// File normals are kept of unit length; a mesh with normals for only some of
// its vertices (the rest would be zero) gets smooth ones instead.
TEST_F(ModelConvertTest, FileNormalsAreKeptOfUnitLengthOrMadeWhereSomeAreMissing) {
    WriteText(In("long.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 5\nf 1//1 2//1 3//1\n");
    WriteText(In("partly.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\nf 2 4 3\n");
    const struct {
        const char* file;
        const char* normals;
    } cases[] = {{"long.obj", "normals: 1 from the file, 0 generated"},
                 {"partly.obj", "normals: 0 from the file, 2 generated"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = directory.File(std::string(c.file) + ".msh");
        const RunResult converted = RunMsh({"convert", In(c.file), out, "--no-fit"});
        ASSERT_EQ(converted.status, 0) << converted.output;
        EXPECT_NE(converted.output.find(c.normals), std::string::npos) << converted.output;
        for (const Triangle& t : ReadConverted(out))
            for (const Vertex& v : t.vertices) EXPECT_NEAR(v.normal.z, 1.0f, 1e-6);
    }
}

TEST_F(ModelConvertTest, MeshFilesAreCopiedRecordForRecord) {
    const std::string in = In("shipped.msh"), out = directory.File("copy.msh");
    std::filesystem::copy_file(QUILLMERE_RUN_DIR "/cylinder.msh", in);
    // Neither turned nor fitted, whatever the options say.
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--up", "+z", "--fit", "seen"}}) {
        std::vector<std::string> arguments{"convert", in, out};
        arguments.insert(arguments.end(), options.begin(), options.end());
        SCOPED_TRACE(Joined(arguments));
        const RunResult copied = RunMsh(arguments);
        ASSERT_EQ(copied.status, 0) << copied.output;
        EXPECT_NE(copied.output.find("record for record"), std::string::npos) << copied.output;
        EXPECT_EQ(ReadBytes(out), ReadBytes(in));
    }
}

// A mesh file is checked as any model is, and read under the same limits;
// msh info still describes what it holds.
TEST_F(ModelConvertTest, MeshFilesThatShowNothingAreRefusedButDescribed) {
    const Bytes magic = {0x01, 0x00, 0x11, 0x11};
    auto meshFile = [&](std::uint32_t count, const std::vector<std::uint32_t>& words) {
        Bytes bytes = magic;
        Put32(bytes, count);
        for (std::uint32_t word : words) Put32(bytes, word);
        return bytes;
    };
    // One triangle's 30 words: positions (x, y, z, w), normals, reserved.
    auto triangle = [](std::uint32_t x, std::uint32_t normalZ) {
        std::vector<std::uint32_t> words;
        for (int v = 0; v < 3; ++v) {
            const std::uint32_t one = 0x3F800000u;
            words.insert(words.end(), {v == 0 ? x : std::uint32_t(v) * one, v == 2 ? one : 0u, 0u, one, 0u, 0u,
                                       normalZ, one, 0u, 0u});
        }
        return words;
    };
    const std::uint32_t nan = 0x7FC00000u, one = 0x3F800000u;
    const struct {
        const char* name;
        Bytes bytes;
        const char* cause;
        const char* info;  // what msh info says of it
    } cases[] = {
        {"empty.msh", meshFile(0, {}), "it holds no triangles", "header count: 0\nwhole records read: 0\n"},
        {"negative.msh", meshFile(0xFFFFFFFFu, {}), "it holds no triangles", "header count: -1\nwhole records read: 0\n"},
        {"nan-position.msh", meshFile(1, triangle(nan, one)), "its coordinates are not all finite numbers",
         "header count: 1\nwhole records read: 1\n"},
        {"nan-normal.msh", meshFile(1, triangle(0, nan)), "its normals are not all finite numbers",
         "normals not finite: 3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(In(c.name), c.bytes);
        const RunResult converted = RunMsh({"convert", In(c.name), directory.File("out.msh")});
        EXPECT_EQ(converted.status, 1);
        EXPECT_EQ(converted.output, "msh: " + In(c.name) + ": " + c.cause + "\n");
        EXPECT_FALSE(std::filesystem::exists(directory.File("out.msh")));
        const RunResult described = RunMsh({"info", In(c.name)});
        EXPECT_EQ(described.status, 0) << described.output;
        EXPECT_NE(described.output.find(c.info), std::string::npos) << described.output;
    }
}

#ifndef QUILLMERE_SANITIZE  // AddressSanitizer needs more address space than any limit
// A few bytes on the disk that claim two thousand million records: reading
// them is stopped by the memory limit, in info as in convert.
TEST_F(ModelConvertTest, AMeshFileIsReadUnderTheLimits) {
    Bytes header = {0x01, 0x00, 0x11, 0x11};
    Put32(header, 0x7FFFFFFFu);
    WriteBytes(In("sparse.msh"), header);
    std::filesystem::resize_file(In("sparse.msh"), std::uintmax_t(1) << 40);  // a hole, all zeros
    for (std::vector<std::string> command :
         {std::vector<std::string>{"info", In("sparse.msh")},
          {"convert", In("sparse.msh"), directory.File("out.msh")}}) {
        SCOPED_TRACE(command[0]);
        command.insert(command.end(), {"--memory-limit", "64", "--time-limit", "60"});
        const RunResult result = RunMsh(command);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "msh: " + In("sparse.msh") + ": the importer ran out of memory (limit 64 MiB)\n");
    }
}
#endif

// Each bad input: one line naming the file and the cause, status 1, and the
// OUT that was there before left as it was, with nothing beside it.
TEST_F(ModelConvertTest, BadInputGivesOneLineAndLeavesOutAsItWas) {
    WriteText(In("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    WriteText(In("garbage.xyz"), "not a model at all\n");
    WriteText(In("lines.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nl 2 3\np 1\n");
    WriteText(In("flat.obj"), "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n");
    // A speck of a cube moved so far that its placed corners round to one point.
    WriteText(In("speck.gltf"), CubeAsGltf(Cube({0, 0, 0}, 1e-10f), "\"translation\":[1e10,1e10,1e10]"));
    WriteBytes(In("cut.msh"), {0x01, 0x00, 0x11, 0x11, 5, 0, 0, 0, 1, 2, 3});
    // A binary PLY whose second vertex has a NaN x.
    Bytes ply;
    const std::string header = "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
                               "property float y\nproperty float z\nelement face 1\n"
                               "property list uchar int vertex_indices\nend_header\n";
    ply.assign(header.begin(), header.end());
    for (std::uint32_t word : {0u, 0u, 0u, 0x7FC00000u, 0u, 0u, 0u, 0x3F800000u, 0u}) Put32(ply, word);
    ply.push_back(3);
    for (std::uint32_t index : {0u, 1u, 2u}) Put32(ply, index);
    WriteBytes(In("nan.ply"), ply);
    ASSERT_EQ(mkfifo(In("fifo.obj").c_str(), 0600), 0);  // nobody writes to it: reading it would wait for ever

    const std::string out = directory.File("out.msh");
    const struct {
        std::vector<std::string> arguments;
        std::string file, cause;
    } cases[] = {
        {{"convert", In("missing.obj"), out}, In("missing.obj"), "cannot open it: No such file"},
        {{"convert", In("garbage.xyz"), out}, In("garbage.xyz"), "reader"},
        {{"convert", In("lines.obj"), out}, In("lines.obj"), "no triangles"},
        // Its one triangle has no area, and is dropped.
        {{"convert", In("flat.obj"), out}, In("flat.obj"), "no triangles"},
        {{"convert", In("speck.gltf"), out}, In("speck.gltf"), "no size"},
        {{"convert", In("nan.ply"), out}, In("nan.ply"), "not all finite"},
        {{"convert", In("cut.msh"), out}, In("cut.msh"), "not a complete mesh file"},
        {{"convert", In("fifo.obj"), out}, In("fifo.obj"), "not a regular file"},
        {{"convert", In("cube.obj"), directory.File("no/folder/out.msh")}, directory.File("no/folder/out.msh"),
         "cannot write it"},
        {{"convert", In("cube.obj"), out, "--time-limit", "0.001"}, In("cube.obj"), "longer than its limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        WriteText(out, kEarlier);
        const RunResult result = RunMsh(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output.rfind("msh: " + c.file + ": ", 0), 0u) << result.output;
        EXPECT_NE(result.output.find(c.cause), std::string::npos) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        ExpectOutAsItWas(out);
    }
}

// The write itself fails, after the import (a file size limit of 0, with
// SIGXFSZ ignored so that write returns EFBIG): the line gives the system's
// reason, and OUT is as it was.
TEST_F(ModelConvertTest, AFailedWriteSaysWhyAndLeavesOutAsItWas) {
    WriteText(In("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    const std::string out = directory.File("out.msh");
    WriteText(out, kEarlier);
    RunOptions options;
    options.limits = {{RLIMIT_FSIZE, 0}};
    options.ignoredSignals = {SIGXFSZ};
    const RunResult result = RunMsh({"convert", In("cube.obj"), out}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "msh: " + out + ": cannot write it: File too large\n");
    ExpectOutAsItWas(out);
}

// The user's file keeps the safe save to its end: with msh's first fsync
// failing (strace traces msh, not its import child) the convert fails and
// out stays as it was.
TEST_F(ModelConvertTest, AFailedSyncOfOutFailsTheConvertAndLeavesOutAsItWas) {
    WriteText(In("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    const std::string out = directory.File("out.msh");
    WriteText(out, kEarlier);
    RunOptions traced;
    traced.set = {{"ASAN_OPTIONS", "detect_leaks=0"}};  // LeakSanitizer does not work under ptrace
    const RunResult result = RunProgram({"strace", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                                         "inject=fsync:error=EIO:when=1", MSH_PATH, "convert", In("cube.obj"), out},
                                        traced);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "msh: " + out + ": cannot write it: " + std::strerror(EIO) + "\n");
    ExpectOutAsItWas(out);
}

#ifndef QUILLMERE_SANITIZE  // AddressSanitizer needs more address space than any limit
TEST_F(ModelConvertTest, AnImportBeyondItsMemoryLimitIsStoppedAndNamed) {
    // A million-triangle ASCII STL takes the importer far beyond 64 MiB, and
    // just beyond 256 MiB; the limits up to 320 MiB end it in each of its
    // phases (reading, normals, the fit, sending), or let it through.
    std::ostringstream stl;
    stl << "solid big\n";
    for (int i = 0; i < 1000000; ++i)
        stl << "facet normal 0 0 1\nouter loop\nvertex " << i << " 0 0\nvertex " << i << " 1 0\nvertex " << i
            << " 0 1\nendloop\nendfacet\n";
    stl << "endsolid big\n";
    WriteText(In("big.stl"), stl.str());
    for (int limit : {64, 256, 264, 272, 280, 288, 296, 304, 312, 320}) {
        SCOPED_TRACE(limit);
        const std::string out = directory.File(std::to_string(limit) + ".msh");
        const RunResult result =
            RunMsh({"convert", In("big.stl"), out, "--memory-limit", std::to_string(limit)});
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        if (limit == 64) {
            EXPECT_EQ(result.status, 1);
        }
        if (result.status == 0) {
            EXPECT_NE(result.output.find("wrote 1000000 triangles"), std::string::npos) << result.output;
            continue;
        }
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "msh: " + In("big.stl") + ": the importer ran out of memory (limit " +
                                     std::to_string(limit) + " MiB)\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}
#endif

// text as one word of a shell command, whatever characters it holds (a
// checkout's path may hold spaces).
std::string ShellWord(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// On a terminal (script gives msh one) the bar names its phase and counts
// the seconds even while the importer reports nothing (here its open of the
// model is held back by strace), and a message starts a line of its own.
TEST_F(ModelConvertTest, OnATerminalTheBarNamesItsPhaseAndMessagesStartTheirOwnLine) {
    WriteText(In("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    // script runs its command through a shell: the one string it takes.
    auto onTerminal = [&](const std::string& command) {
        RunOptions options;
        options.folder = directory.path();
        options.set = {{"ASAN_OPTIONS", "detect_leaks=0"}};
        return RunProgram({"script", "-qfec", command, "/dev/null"}, options);
    };
    const std::string msh = ShellWord(MSH_PATH);
    const RunResult slow = onTerminal("strace -f -o /dev/null -P cube.obj -e inject=openat:delay_enter=4500000:when=1 " +
                                          msh + " convert cube.obj out.msh");
    EXPECT_EQ(slow.status, 0) << slow.output;
    for (const char* part : {"reading   [", "   0%    1 s", "   0%    2 s", "   0%    3 s", "normals   [", "] 100%"})
        EXPECT_NE(slow.output.find(part), std::string::npos) << part << " in " << slow.output;
    EXPECT_NE(slow.output.find("\rmsh: cube.obj: wrote 12 triangles to out.msh"), std::string::npos) << slow.output;

    const RunResult late = onTerminal(msh + " convert cube.obj late.msh --time-limit 0.001");
    EXPECT_EQ(late.status, 1) << late.output;
    const std::size_t message = late.output.find("msh: cube.obj: the importer took longer");
    ASSERT_NE(message, std::string::npos) << late.output;
    // What stands before it on its line is the bar's clearing: spaces, after a return.
    const std::size_t lineStart = late.output.find_last_of("\r\n", message - 1);
    ASSERT_NE(lineStart, std::string::npos) << late.output;
    const std::size_t cleared = late.output.find_last_of("\r\n", lineStart - 1);
    EXPECT_EQ(late.output.find_first_not_of(' ', cleared + 1), lineStart) << late.output;
}

// The numbers in the help are the ones msh applies.
template <typename T>
std::string Number(T value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

TEST(MshHelp, ListsEveryCommandWithItsOptionsAndLimits) {
    const RunResult help = RunMsh({"--help"});
    EXPECT_EQ(help.status, 0);
    const ImportLimits defaults;
    const std::string limits = "(default\n" + Number(defaults.seconds) + ", at most " + Number(kMaxImportSeconds) +
                               ") and given --memory-limit MiB of address space (default " +
                               Number(defaults.memoryMiB) + ", from " + Number(kMinImportMemoryMiB) +
                               " to\n" + Number(kMaxImportMemoryMiB) + ").";
    const std::string crease = "crease angle of " + Number(kCreaseAngleDegrees) + " degrees";
    for (const std::string& part :
         {std::string("cylinder OUT.msh"), std::string("ramp OUT.dib"), std::string("info FILE.msh"),
          std::string("convert IN OUT.msh"), std::string("--no-fit"), std::string("--time-limit"),
          std::string("--up AXIS (auto|+x|-x|+y|-y|+z|-z, default auto)"),
          std::string("--fit MODE (seen|spin|turn|none)"),
          std::string("(--fit default turn)"),
          std::string("A mesh file given as IN is copied\nrecord for record: not turned, not fitted."),
          std::string("--memory-limit"), std::string("view [IN]"), std::string("--ramp FILE.dib"), limits, crease,
          std::string("render IN OUT.png"), std::string("--size WxH"), std::string("--yaw DEG"),
          std::string("--pitch DEG"), std::string("needs no display"), std::string("--background transparent"),
          std::string("render IN OUT.gif --turntable N [--fps F]"), std::string("model's own folder"),
          std::string("render IN... --out-dir DIR [--jobs N] [--skip-existing]"),
          std::string("thumbnail IN OUT.png SIZE"), std::string("with no IN, the shipped cylinder"),
          std::string("--version")})
        EXPECT_NE(help.output.find(part), std::string::npos) << part;

    // One command's help is that command's part.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"render", "--help"},
                                                       {"--help", "render"}, {"render", "a.obj", "-h"}}) {
        SCOPED_TRACE(Joined(arguments));
        const RunResult render = RunMsh(arguments);
        EXPECT_EQ(render.status, 0);
        EXPECT_NE(render.output.find("render IN OUT.png"), std::string::npos) << render.output;
        EXPECT_EQ(render.output.find("convert IN OUT.msh"), std::string::npos) << render.output;
    }

    const RunResult version = RunMsh({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "msh " MSH_VERSION "\n");
}

// Every mistake in the arguments: status 2 and one line that names it and
// points to the help, said before any file is looked at (IN here does not
// even exist, and OUT is never written).
TEST(MshCommandLine, EachMistakeIsOneLineBeforeAnyWork) {
    TemporaryDirectory directory;
    const std::string model = directory.File("missing.obj");
    const std::string png = directory.File("out.png"), msh = directory.File("out.msh");
    const std::vector<std::string> render = {"render", model, png};
    auto rendering = [&](std::vector<std::string> options) {
        options.insert(options.begin(), render.begin(), render.end());
        return options;
    };
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{}, "msh: a command is missing; see msh --help"},
        {{"frobnicate", "x"}, "msh: unknown command 'frobnicate'; see msh --help"},
        {{"convert"}, "msh: convert: IN is missing; see msh convert --help"},
        {{"convert", model}, "msh: convert: OUT is missing; see msh convert --help"},
        {{"info"}, "msh: info: FILE is missing; see msh info --help"},
        {{"convert", model, msh, "--fit"}, "msh: convert: --fit needs a value; see msh convert --help"},
        {{"convert", model, msh, "--fit", "tight"},
         "msh: convert: --fit takes one of seen|spin|turn|none, not 'tight'; see msh convert --help"},
        {rendering({"--fit", "Seen"}),
         "msh: render: --fit takes one of seen|spin|turn|none, not 'Seen'; see msh render --help"},
        {{"view", model, "--up", "z"},
         "msh: view: --up takes one of auto|+x|-x|+y|-y|+z|-z, not 'z'; see msh view --help"},
        {rendering({"--up", "+w"}),
         "msh: render: --up takes one of auto|+x|-x|+y|-y|+z|-z, not '+w'; see msh render --help"},
        {{"convert", model, msh, "--no-fit", "--fit", "seen"},
         "msh: convert: --no-fit and --fit seen disagree; see msh convert --help"},
        {{"cylinder", directory.File("c.msh"), "--fit", "seen"},
         "msh: cylinder: unknown option '--fit'; see msh cylinder --help"},
        {{"convert", model, msh, "extra"}, "msh: convert: unexpected argument 'extra'; see msh convert --help"},
        {rendering({"--yaw"}), "msh: render: --yaw needs a value; see msh render --help"},
        // The parser alone would take the next option as the value.
        {rendering({"--yaw", "--pitch", "3"}), "msh: render: --yaw needs a value; see msh render --help"},
        {rendering({"--ramp"}), "msh: render: --ramp needs a value; see msh render --help"},
        {rendering({"--yaw", "nan"}),
         "msh: render: --yaw takes a finite angle in degrees, not 'nan'; see msh render --help"},
        {{"view", model, "--time-limit", "-1"},
         "msh: view: --time-limit takes seconds from above 0 to 86400, not '-1'; see msh view --help"},
        {{"info", model, "--memory-limit", "10"},
         "msh: info: --memory-limit takes MiB from 64 to 1048576, not '10'; see msh info --help"},
        {{"render", model, directory.File("out.jpg")},
         "msh: render: OUT '" + directory.File("out.jpg") + "' must end in .png or .gif; see msh render --help"},
        {{"convert", model, directory.File("out.obj")},
         "msh: convert: OUT '" + directory.File("out.obj") + "' must end in .msh; see msh convert --help"},
        {{"ramp", directory.File("ramp.png")},
         "msh: ramp: OUT '" + directory.File("ramp.png") + "' must end in .dib or .bmp; see msh ramp --help"},
        {{"cylinder", directory.File("c")},
         "msh: cylinder: OUT '" + directory.File("c") + "' must end in .msh; see msh cylinder --help"},
        // A name that is all extension names no file of its own (a hidden file's).
        {{"convert", model, directory.File(".msh")}, "msh: convert: OUT '" + directory.File(".msh") +
                                                      "' must end in .msh after a name of its own; see msh convert --help"},
        {rendering({"--size="}), "msh: render: --size needs a value; see msh render --help"},
        {rendering({"--yaw", "1", "--yaw=2"}), "msh: render: --yaw is given twice; see msh render --help"},
        // A value is a value, even one that looks like asking for help.
        {rendering({"--pitch", "-h"}),
         "msh: render: --pitch takes a finite angle in degrees, not '-h'; see msh render --help"},
        {{"--version", "x"}, "msh: unexpected argument 'x'; see msh --help"},
        {{"--frobnicate"}, "msh: unknown option '--frobnicate'; see msh --help"},
        // A name can't forge a second line or drive the terminal.
        {{"frob\nmsh\033"}, "msh: unknown command 'frob\\x0Amsh\\x1B'; see msh --help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        const RunResult result = RunMsh(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.output, c.line + "\n");
    }
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));

    // Any case of the extension is the extension.
    EXPECT_EQ(RunMsh({"cylinder", directory.File("C.MSH")}).status, 0);
    EXPECT_EQ(RunMsh({"ramp", directory.File("R.Bmp")}).status, 0);
}

// OUT that names IN, under its own name or another, would replace the model.
TEST(MshCommandLine, AnOutThatIsInItselfIsRefused) {
    TemporaryDirectory directory;
    ASSERT_EQ(RunMsh({"cylinder", directory.File("model.msh")}).status, 0);
    std::filesystem::create_symlink("model.msh", directory.File("alias.msh"));
    const Bytes before = ReadBytes(directory.File("model.msh"));
    for (const char* out : {"model.msh", "alias.msh", "./model.msh"}) {
        SCOPED_TRACE(out);
        RunOptions inTheFolder;
        inTheFolder.folder = directory.path();
        const RunResult result = RunMsh({"convert", "model.msh", out}, inTheFolder);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.output, std::string("msh: convert: OUT '") + out +
                                     "' is IN itself: it would replace the model; see msh convert --help\n");
        EXPECT_EQ(ReadBytes(directory.File("model.msh")), before);
    }
}

}  // namespace
