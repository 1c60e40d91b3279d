// The thumbnailer's Exec line run as GNOME's file manager runs it: under
// bubblewrap with /usr read-only, no display, no home folder, the output
// folder as /tmp and nothing of the model's but its one file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "byte_files.h"
#include "model_files.h"
#include "program_run.h"
#include "temporary_directory.h"
#include "thumbnail_picture.h"

namespace {

// The names GNOME gives the input and the output inside the sandbox; the
// input keeps its extension, which the importer goes by.
constexpr const char* kInsideInput = "/tmp/gnome-desktop-file-to-thumbnail";
constexpr const char* kInsideOutput = "/tmp/gnome-desktop-thumbnailer.png";

// The thumbnailer's Exec line, split at its spaces.
std::vector<std::string> ExecLine() {
    std::ifstream file(THUMBNAILER_PATH);
    std::string line;
    while (std::getline(file, line))
        if (line.rfind("Exec=", 0) == 0) break;
    std::istringstream words(line.substr(std::strlen("Exec=")));
    std::vector<std::string> exec;
    for (std::string word; words >> word;) exec.push_back(word);
    return exec;
}

// bwrap as GNOME's thumbnailer script sets it up, on a usr-merged system.
// The build tree is bound read-only at its own path, with its msh first on
// PATH, where an installed msh would be in /usr/bin: msh finds the renderer
// and the shipped ramp from where it is, as it does installed. The
// environment is cleared: no HOME, no DISPLAY, no TMPDIR.
std::vector<std::string> Sandbox(const std::string& input, const std::string& insideInput,
                                 const std::string& outFolder) {
    return {"bwrap", "--ro-bind", "/usr", "/usr", "--ro-bind", "/etc/ld.so.cache", "/etc/ld.so.cache",
            "--symlink", "usr/bin", "/bin", "--symlink", "usr/lib", "/lib", "--symlink", "usr/lib64", "/lib64",
            "--symlink", "usr/sbin", "/sbin", "--proc", "/proc", "--dev", "/dev", "--chdir", "/",
            "--clearenv", "--setenv", "PATH", std::string(BUILD_PATH) + "/msh:/usr/bin:/bin", "--setenv",
            "GIO_USE_VFS", "local", "--unshare-all", "--die-with-parent", "--bind", outFolder, "/tmp",
            // After /tmp: a build that lies under /tmp would be hidden by it.
            "--ro-bind", BUILD_PATH, BUILD_PATH, "--ro-bind", input, insideInput};
}

// The Exec line with %i, %o and %s filled in as the file manager does.
std::vector<std::string> Substituted(const std::string& insideInput, int size) {
    std::vector<std::string> exec = ExecLine();
    for (std::string& word : exec) {
        if (word == "%i") word = insideInput;
        if (word == "%o") word = kInsideOutput;
        if (word == "%s") word = std::to_string(size);
    }
    return exec;
}

class ThumbnailSandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(out);
        RunOptions options;
        options.capture = Capture::kApart;
        const RunResult probe = RunProgram({"bwrap", "--ro-bind", "/usr", "/usr", "--symlink", "usr/bin", "/bin",
                                            "--symlink", "usr/lib", "/lib", "--symlink", "usr/lib64", "/lib64",
                                            "--unshare-all", "--die-with-parent", "/usr/bin/true"},
                                           options);
        if (probe.status != 0) GTEST_SKIP() << "bwrap cannot make namespaces on this machine: " << probe.errors;
        ASSERT_EQ(ExecLine(), (std::vector<std::string>{"msh", "thumbnail", "%i", "%o", "%s"})) << THUMBNAILER_PATH;
    }
    // The thumbnailer run in the sandbox on the model file named name.
    RunResult Thumbnail(const std::string& name, int size) const {
        const std::string insideInput = kInsideInput + std::filesystem::path(name).extension().string();
        std::vector<std::string> args = Sandbox(directory.File(name), insideInput, out);
        const std::vector<std::string> exec = Substituted(insideInput, size);
        args.insert(args.end(), exec.begin(), exec.end());
        RunOptions options;
        options.capture = Capture::kApart;
        return RunProgram(args, options);
    }
    std::string Output() const { return out + "/" + std::filesystem::path(kInsideOutput).filename().string(); }

    FailurePictures pictures;
    TemporaryDirectory directory;
    const std::string out = directory.File("out");
};

// STL, OBJ (whose material library is not there: the model draws without
// it), PLY and glTF with its buffer inside: each a thumbnail; the Z-up box
// stands.
TEST_F(ThumbnailSandboxTest, ModelsOfOneFileAreDrawn) {
    const CubeModel tall = Box({0, 0, 0}, {1, 1, 3});
    WriteBytes(directory.File("tall.stl"), CubeAsBinaryStl(tall));
    WriteText(directory.File("tall.obj"), "mtllib tall.mtl\nusemtl painted\n" + CubeAsObj(Box({0, 0, 0}, {1, 3, 1}), false));
    WriteText(directory.File("tall.ply"), CubeAsPly(Box({0, 0, 0}, {1, 3, 1})));
    WriteText(directory.File("tall.gltf"), CubeAsGltf(Box({0, 0, 0}, {1, 3, 1}), ""));
    for (const char* name : {"tall.stl", "tall.obj", "tall.ply", "tall.gltf"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove(Output());
        const RunResult made = Thumbnail(name, 128);
        ASSERT_EQ(made.status, 0) << made.errors;
        const ThumbnailPicture thumbnail = ReadThumbnail(Output(), pictures);
        ExpectThumbnailOf(thumbnail, 128);
        EXPECT_GT(thumbnail.Height(), thumbnail.Width() * 4 / 3) << thumbnail.Describe();
    }
}

// A glTF whose buffer is a file of its own cannot be whole where only the
// one file is seen: no OUT, a non-zero status. Outside it draws.
TEST_F(ThumbnailSandboxTest, AGltfWithItsBufferApartFails) {
    const CubeModel cube = Cube({0, 0, 0}, 1);
    Bytes positions;
    for (const auto& triangle : cube.triangles)
        for (int corner : triangle)
            for (float c : cube.corners[corner]) {
                std::uint32_t bits;
                std::memcpy(&bits, &c, sizeof bits);
                Put32(positions, bits);  // little-endian, as glTF's buffers are
            }
    WriteBytes(directory.File("split.bin"), positions);
    std::string gltf = CubeAsGltf(cube, "");
    const std::size_t uri = gltf.find("data:"), end = gltf.find('"', uri);
    gltf.replace(uri, end - uri, "split.bin");
    WriteText(directory.File("split.gltf"), gltf);

    RunOptions options;
    options.capture = Capture::kApart;
    const std::string outside = directory.File("outside.png");
    const RunResult drawn = RunProgram({MSH_PATH, "thumbnail", directory.File("split.gltf"), outside, "64"}, options);
    ASSERT_EQ(drawn.status, 0) << drawn.errors;
    ExpectThumbnailOf(ReadThumbnail(outside, pictures), 64);

    const RunResult failed = Thumbnail("split.gltf", 64);
    EXPECT_NE(failed.status, 0);
    EXPECT_NE(failed.errors.find("msh: /tmp/gnome-desktop-file-to-thumbnail.gltf: "), std::string::npos)
        << failed.errors;
    EXPECT_FALSE(std::filesystem::exists(Output()));
}

}  // namespace
