// msh convert, run as a user runs it, on models made to do harm: face
// indices past the vertices, references to files outside the model's folder
// or to pipes, coordinates too large for finite normals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <list>

#include "byte_files.h"
#include "mesh_file.h"
#include "model_files.h"
#include "msh_run.h"
#include "temporary_directory.h"

namespace {

// A converted model that needs a file it may not open would wait for ever on
// a pipe: the time limit ends such a run well within the test's own.
const char* const kTimeLimit = "10";

// msh convert IN OUT run in folder, standard output and error together.
RunResult ConvertIn(const std::string& folder, const std::string& in, const std::string& out) {
    RunOptions options;
    options.folder = folder;
    return RunMsh({"convert", in, out, "--time-limit", kTimeLimit}, options);
}

// The triangle (0, 0, 0), (size, 0, 0), (0, size, 0) as little-endian floats.
Bytes TriangleBuffer(float size) {
    Bytes bytes;
    for (float c : {0.0f, 0.0f, 0.0f, size, 0.0f, 0.0f, 0.0f, size, 0.0f}) {
        std::uint32_t word;
        std::memcpy(&word, &c, 4);
        Put32(bytes, word);
    }
    return bytes;
}

// A glTF of such a triangle (36 bytes) in the buffer at uri, under one node
// with the given JSON members.
std::string TriangleGltf(const std::string& uri, const std::string& nodeMembers = "") {
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
           "\"nodes\":[{\"mesh\":0" + nodeMembers + "}],"
           "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
           "\"buffers\":[{\"byteLength\":36,\"uri\":\"" + uri + "\"}],"
           "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":36}],"
           "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\"}]}";
}

std::string Real(const std::string& path) { return std::filesystem::canonical(path).string(); }

void MakeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; }

// The model's folder is model/ in a test folder of its own, with a sibling
// folder for what lies outside it.
class HostileModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(Model(""));
        std::filesystem::create_directory(Outside(""));
    }
    std::string Model(const std::string& name) const { return directory.File("model/" + name); }
    std::string Outside(const std::string& name) const { return elsewhere.File("outside/" + name); }

    // msh convert run in the model's folder with IN as given: one line
    // "msh: IN: ...cause...", status 1 and no OUT.
    void ExpectRefused(const std::string& in, const std::string& cause) {
        const std::string out = directory.File("out.msh");
        std::filesystem::remove(out);
        const RunResult result = ConvertIn(Model(""), in, out);
        EXPECT_EQ(result.status, 1) << result.output;
        EXPECT_EQ(result.output.rfind("msh: " + in + ": ", 0), 0u) << result.output;
        EXPECT_NE(result.output.find(cause), std::string::npos) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        EXPECT_FALSE(std::filesystem::exists(out));
    }

    TemporaryDirectory directory, elsewhere;
};

TEST_F(HostileModelTest, AFaceIndexPastTheVerticesIsRefused) {
    const std::string plyHeader = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                                  "property float z\nproperty float nx\nproperty float ny\nproperty float nz\n"
                                  "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
                                  "0 0 0 0 0 1\n1 0 0 0 0 1\n0 1 0 0 0 1\n";
    // With the file's normals the importer makes none, and so checks nothing.
    const struct {
        const char* file;
        std::string content;
        const char* cause;
    } cases[] = {
        {"next.ply", plyHeader + "3 0 1 3\n", "a face refers to vertex 3 (counting from 0) of a mesh of 3 vertices"},
        {"far.ply", plyHeader + "3 0 7000000 1\n", "a face refers to vertex 7000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteText(Model(c.file), c.content);
        ExpectRefused(c.file, c.cause);
    }
    // A refused material library it could do without is not what failed it.
    WriteText(directory.File("above.mtl"), "newmtl red\n");
    WriteText(Model("blame.obj"), "mtllib ../above.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99\n");
    const RunResult blamed = ConvertIn(Model(""), "blame.obj", directory.File("out.msh"));
    EXPECT_EQ(blamed.status, 1) << blamed.output;
    EXPECT_EQ(blamed.output.find("above.mtl"), std::string::npos) << blamed.output;
}

// The triangle's buffer is readable, holds what a buffer should, and lies
// outside the model's folder: the model fails, naming it.
TEST_F(HostileModelTest, AGeometryFileOutsideTheFolderOrNotRegularIsRefused) {
    WriteBytes(Outside("secret.bin"), TriangleBuffer(10));
    WriteBytes(directory.File("above.bin"), TriangleBuffer(10));
    std::filesystem::create_symlink(Outside("secret.bin"), Model("link.bin"));
    std::filesystem::create_directory(Model("parts"));
    std::filesystem::create_directory_symlink(Outside(""), Model("parts/away"));
    MakeFifo(Model("fifo.bin"));
    // A folder beside it whose name begins with the model folder's.
    std::filesystem::create_directory(directory.File("model-x"));
    WriteBytes(directory.File("model-x/secret.bin"), TriangleBuffer(10));
    const struct {
        const char* file;
        std::string uri, cause;
    } cases[] = {
        {"sibling.gltf", "../model-x/secret.bin", Real(directory.File("model-x/secret.bin")) + "), outside the model's folder"},
        {"absolute.gltf", Outside("secret.bin"), Outside("secret.bin")},
        {"above.gltf", "../above.bin", Real(directory.File("above.bin")) + "), outside the model's folder"},
        {"link.gltf", "link.bin", Real(Outside("secret.bin")) + "), outside the model's folder"},
        {"folder-link.gltf", "parts/away/secret.bin", Real(Outside("secret.bin")) + "), outside the model's folder"},
        {"fifo.gltf", "fifo.bin", "fifo.bin, not a regular file, which msh does not open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteText(Model(c.file), TriangleGltf(c.uri));
        ExpectRefused(c.file, c.cause);
    }
}

// Files in the model's folder or below it are read; a material library that
// may not be opened is done without. Each library here is a pipe that nobody
// writes to, so opening it would hang the import.
TEST_F(HostileModelTest, FilesInTheFolderAreReadAndOthersThatItCanDoWithoutAreSkipped) {
    WriteBytes(Model("beside.bin"), TriangleBuffer(10));
    std::filesystem::create_directory(Model("parts"));
    WriteBytes(Model("parts/below.bin"), TriangleBuffer(10));
    WriteText(Model("beside.gltf"), TriangleGltf("beside.bin"));
    WriteText(Model("below.gltf"), TriangleGltf("parts/below.bin"));
    // Given through a link from another folder: its parts lie beside the file itself.
    std::filesystem::create_symlink(Model("beside.gltf"), Outside("linked.gltf"));
    MakeFifo(Outside("outside.mtl"));
    MakeFifo(directory.File("above.mtl"));
    MakeFifo(Model("pipe.mtl"));
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    WriteText(Model("absolute.obj"), "mtllib " + Outside("outside.mtl") + "\n" + triangle);
    WriteText(Model("above.obj"), "mtllib ../above.mtl\n" + triangle);
    WriteText(Model("pipe.obj"), "mtllib pipe.mtl\n" + triangle);
    const std::string cases[] = {Model("beside.gltf"), Model("below.gltf"), Outside("linked.gltf"),
                                 "absolute.obj",       "above.obj",         "pipe.obj"};
    for (const std::string& in : cases) {
        SCOPED_TRACE(in);
        const std::string out = directory.File("out.msh");
        std::filesystem::remove(out);
        const RunResult result = ConvertIn(Model(""), in, out);
        EXPECT_EQ(result.status, 0) << result.output;
        std::list<Triangle> triangles;
        std::int32_t count = 0;
        EXPECT_TRUE(ReadMeshFile(out.c_str(), triangles, count));
        EXPECT_EQ(triangles.size(), 1u);
    }
}

// Finite coordinates whose normals or placed positions are not.
TEST_F(HostileModelTest, CoordinatesTooLargeForFiniteNormalsOrPositionsAreRefused) {
    WriteBytes(Model("unit.bin"), TriangleBuffer(1));
    WriteBytes(Model("ten.bin"), TriangleBuffer(10));
    const struct {
        const char* file;
        std::string content, cause;
    } cases[] = {
        // The normals' transform, the inverse of the node's, overflows.
        {"scaled.gltf", TriangleGltf("unit.bin", ",\"scale\":[1e38,1e38,1e38]"),
         "its normals are not all finite numbers"},
        {"beyond.gltf", TriangleGltf("ten.bin", ",\"scale\":[1e38,1,1]"), "its coordinates are not all finite numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteText(Model(c.file), c.content);
        ExpectRefused(c.file, c.cause);
    }
}

}  // namespace
