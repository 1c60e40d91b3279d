// msh render, run as a user runs it and with no display at all: the picture
// of a converted model as a PNG file, and one error line for bad input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "byte_files.h"
#include "commands.h"
#include "model_files.h"
#include "png_reader.h"
#include "temporary_directory.h"
#include "viewer_background.h"
#include "window_program.h"

namespace {

struct Outcome {
    int status;
    std::string errors;  // standard error alone
};

// Whether the process has a child of its own, as msh has while it imports.
bool HasChild(pid_t parent) {
    const std::string id = std::to_string(parent);
    std::ifstream children("/proc/" + id + "/task/" + id + "/children");
    pid_t child = 0;
    return bool(children >> child);
}

class ModelRenderTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(temporary); }
    // TMPDIR points msh's private folder into the test's own.
    Outcome Run(const std::string& program, const std::string& arguments, const std::string& folder = "") {
        const std::string errors = directory.File("errors.txt");
        const std::string go = folder.empty() ? "" : "cd " + ShellWord(folder) + " && ";
        const CommandResult result = RunCommand(go + "env -u DISPLAY TMPDIR=" + ShellWord(temporary) + " " +
                                                ShellWord(program) + " " + arguments + " >/dev/null 2>" +
                                                ShellWord(errors));
        const Bytes text = ReadBytes(errors);
        return Outcome{result.status, std::string(text.begin(), text.end())};
    }
    Outcome Msh(const std::string& arguments) { return Run(MSH_PATH, arguments); }
    PngFile Picture(const std::string& path) {
        PngFile png;
        EXPECT_TRUE(ReadPngFile(path, png)) << path;
        return png;
    }
    bool TemporaryFolderGone() const { return std::filesystem::is_empty(temporary); }

    TemporaryDirectory directory;
    const std::string temporary = directory.File("tmp");
};

TEST_F(ModelRenderTest, WritesTheFittedModelAtTheSizeAskedWithNoDisplay) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({40, 0, 0}, 10), false));
    const std::string out = directory.File("cube.png");
    const Outcome rendered = Msh("render " + directory.File("cube.obj") + " " + out + " --size 300x200 --yaw 30");
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    EXPECT_EQ(rendered.errors, "");
    const PngFile png = Picture(out);
    ASSERT_EQ(png.picture.width, 300);
    ASSERT_EQ(png.picture.height, 200);
    EXPECT_TRUE(IsViewerBackground(png.picture.At(0, 0)));
    EXPECT_FALSE(IsViewerBackground(png.picture.At(150, 100))) << "the fitted cube in the middle";
    EXPECT_TRUE(TemporaryFolderGone());

    // A relative OUT names a file where msh runs, not where the renderer does.
    ASSERT_EQ(Run(MSH_PATH, "render cube.obj relative.png", directory.path()).status, 0);
    EXPECT_EQ(Picture(directory.File("relative.png")).picture.width, 400);
}

// The same code path as the renderer run by hand in a folder of the
// shipped files: a mesh file goes through unchanged.
TEST_F(ModelRenderTest, AMeshFileGivesTheRenderersOwnPicture) {
    std::filesystem::copy_file(QUILLMERE_RUN_DIR "/cylinder.msh", directory.File("cylinder.msh"));
    std::filesystem::copy_file(QUILLMERE_RUN_DIR "/tex4.dib", directory.File("tex4.dib"));
    ASSERT_EQ(Run(RENDER_PATH, "direct.png --yaw 30 --pitch 20", directory.path()).status, 0);
    ASSERT_EQ(Msh("render " + directory.File("cylinder.msh") + " " + directory.File("msh.png") + " --yaw 30 --pitch 20")
                  .status,
              0);
    EXPECT_EQ(ReadBytes(directory.File("msh.png")), ReadBytes(directory.File("direct.png")));
}

TEST_F(ModelRenderTest, BadInputEndsWithOneErrorLineAndNoPicture) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    WriteText(directory.File("bad.dib"), "not a bitmap");
    ASSERT_EQ(mkfifo(directory.File("fifo.dib").c_str(), 0600), 0);  // would keep msh waiting
    const std::string cube = directory.File("cube.obj"), out = directory.File("out.png");
    // The status is the renderer's own for what it refuses (2 for its command
    // line, 1 for the rest), msh's 1 for what msh refuses.
    const struct {
        std::string arguments, message;
        int status;
    } cases[] = {
        {"render " + cube + " " + out + " --yaw nan", "--yaw", 2},
        {"render " + cube + " " + out + " --pitch inf", "--pitch", 2},
        {"render " + cube + " " + out + " --size 0x0", "--size", 2},
        {"render " + cube + " " + out + " --size 100000x400", "100000", 1},
        {"render " + cube + " " + directory.File("no/folder/out.png"), "no/folder/out.png", 1},
        {"render " + directory.File("missing.obj") + " " + out, "missing.obj: cannot open it", 1},
        {"render " + cube + " " + out + " --ramp " + directory.File("missing.dib"), "missing.dib: cannot open it", 1},
        {"render " + cube + " " + out + " --ramp " + directory.File("bad.dib"), "bad.dib: Unknown DIB file format.", 1},
        {"render " + cube + " " + out + " --ramp " + directory.File("fifo.dib"), "fifo.dib: is not a regular file", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome failed = Msh(c.arguments);
        EXPECT_EQ(failed.status, c.status);
        EXPECT_EQ(std::count(failed.errors.begin(), failed.errors.end(), '\n'), 1) << failed.errors;
        EXPECT_NE(failed.errors.find(c.message), std::string::npos) << failed.errors;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(TemporaryFolderGone());
    }
    for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
        EXPECT_EQ(entry.path().filename().string().find(".png"), std::string::npos) << entry.path();
}

// OUT written as the mesh file's safe save writes: through a link, which
// stays a link.
TEST_F(ModelRenderTest, AnOutThatIsALinkWritesTheLinkedFile) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    std::filesystem::create_directory(directory.File("pictures"));
    std::filesystem::create_symlink("pictures/cube.png", directory.File("link.png"));
    ASSERT_EQ(Msh("render " + directory.File("cube.obj") + " " + directory.File("link.png")).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(directory.File("link.png")));
    EXPECT_EQ(Picture(directory.File("pictures/cube.png")).picture.width, 400);
}

// Ctrl+C, a hang-up or a kill request while the importer works end it, and
// msh after it, at once, with the folder removed. The import here waits for
// its material library, a pipe that no one writes.
TEST_F(ModelRenderTest, ASignalDuringTheImportEndsItAndRemovesTheFolder) {
    WriteText(directory.File("waiting.obj"), "mtllib waiting.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_EQ(mkfifo(directory.File("waiting.mtl").c_str(), 0600), 0);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        WindowProgram msh("/usr/bin/env", directory.path(),
                          {"-u", "DISPLAY", "TMPDIR=" + temporary, MSH_PATH, "render", "waiting.obj", "out.png"});
        ASSERT_TRUE(WaitUntil([&] { return HasChild(msh.ProcessId()); }, 30)) << msh.Errors();
        msh.Signal(signal);
        EXPECT_EQ(msh.WaitForExit(30), 128 + signal);
        EXPECT_EQ(msh.Errors(), "msh: waiting.obj: the import was interrupted\n");
        EXPECT_FALSE(std::filesystem::exists(directory.File("out.png")));
        EXPECT_TRUE(TemporaryFolderGone());
    }
}

}  // namespace
