// msh render, run as a user runs it and with no display at all: the picture
// of a converted model as a PNG file, and one error line for bad input.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bitmap_builder.h"
#include "build_install.h"
#include "byte_files.h"
#include "gif_reader.h"
#include "model_files.h"
#include "msh_run.h"
#include "picture_compare.h"
#include "png_reader.h"
#include "temporary_directory.h"
#include "viewer_background.h"
#include "window_program.h"

namespace {

class ModelRenderTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(temporary); }
    // With no display, in folder (empty: here), and standard error apart;
    // TMPDIR points into the test's own folder, where a render leaves nothing.
    RunOptions Options(const std::string& folder = "") const {
        RunOptions options;
        options.folder = folder;
        options.unset = {"DISPLAY"};
        options.set = {{"TMPDIR", temporary}};
        options.capture = Capture::kApart;
        return options;
    }
    RunResult Msh(const std::vector<std::string>& args, const std::string& folder = "") const {
        return RunMsh(args, Options(folder));
    }
    // The file's picture, kept under its file name.
    PngFile Picture(const std::string& path) {
        PngFile png;
        EXPECT_TRUE(ReadPngFile(path, png)) << path;
        pictures.Keep(std::filesystem::path(path).filename().string(), png.picture);
        return png;
    }
    bool NothingLeftInTemporary() const { return std::filesystem::is_empty(temporary); }
    // The picture that msh render makes of model with options, 400x400.
    Screenshot Rendered(const std::string& model, const std::vector<std::string>& options, const std::string& name) {
        std::vector<std::string> arguments{"render", directory.File(model), directory.File(name)};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const RunResult rendered = Msh(arguments);
        EXPECT_EQ(rendered.status, 0) << rendered.errors;
        return Picture(directory.File(name)).picture;
    }
    // msh render of args[1] into args[2] (a PNG file here) and that picture.
    Screenshot Rendered(const std::vector<std::string>& args) {
        const RunResult rendered = Msh(args);
        EXPECT_EQ(rendered.status, 0) << rendered.errors;
        EXPECT_EQ(rendered.errors, "");
        return Picture(args.at(2)).picture;
    }
    GifRead Gif(const std::string& path) {
        GifRead gif;
        std::string error;
        EXPECT_TRUE(ReadGifFile(path, gif, error)) << path << ": " << error;
        for (std::size_t k = 0; k < gif.frames.size(); ++k)
            pictures.Keep(std::filesystem::path(path).filename().string() + "-" + std::to_string(k),
                          gif.frames[k].picture);
        return gif;
    }

    FailurePictures pictures;
    TemporaryDirectory directory;
    const std::string temporary = directory.File("tmp");
};

// The columns and rows that the model covers, first to last.
struct Covered {
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
};
Covered CoveredBy(const Screenshot& picture) {
    Covered c;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (!IsViewerBackground(picture.At(x, y)))
                c.left = std::min(c.left, x), c.right = std::max(c.right, x), c.top = std::min(c.top, y),
                c.bottom = std::max(c.bottom, y);
    return c;
}
std::string Describe(const Covered& c) {
    return "columns " + std::to_string(c.left) + " to " + std::to_string(c.right) + ", rows " + std::to_string(c.top) +
           " to " + std::to_string(c.bottom);
}

// At 400x400 the margin leaves the outline 0.95 of each half: pixels 10 to
// 389 where it reaches it. Edges fall within a pixel or two (rasterizing,
// and the float coordinates of the mesh file).
constexpr int kSide = 400, kFirstInside = 10, kLastInside = 389, kPixels = 2;

// seen: the tighter side reaches the margin both ways, the other is centred,
// at any view angles.
TEST_F(ModelRenderTest, SeenFillsThePictureToTheMarginCentred) {
    WriteText(directory.File("box.obj"), CubeAsObj(Box({4, -2, 6}, {5, 0, 9}), false));
    const struct {
        const char* yaw;
        const char* pitch;
    } views[] = {{"0", "0"}, {"30", "20"}, {"-60", "45"}, {"135", "-30"}};
    for (const auto& view : views) {
        SCOPED_TRACE(std::string("yaw ") + view.yaw + ", pitch " + view.pitch);
        const Covered c = CoveredBy(
            Rendered("box.obj", {"--yaw", view.yaw, "--pitch", view.pitch}, std::string("seen") + view.yaw + ".png"));
        EXPECT_NEAR(c.left, kSide - 1 - c.right, kPixels) << Describe(c);
        EXPECT_NEAR(c.top, kSide - 1 - c.bottom, kPixels) << Describe(c);
        EXPECT_NEAR(std::min(c.left, c.top), kFirstInside, kPixels) << Describe(c);
    }
}

// spin: one fit for every yaw at a pitch, each frame inside the margin, the
// tall box's turn reaching it up and down (where a corner comes nearest the
// eye: at 45 degrees, level).
TEST_F(ModelRenderTest, SpinKeepsTheModelInsideAtEveryYaw) {
    WriteText(directory.File("tall.obj"), CubeAsObj(Box({1, 0, 2}, {2, 4, 3}), false));
    Covered all;
    for (int yaw = 0; yaw < 360; yaw += 45) {
        SCOPED_TRACE(yaw);
        const Covered c = CoveredBy(Rendered("tall.obj", {"--fit", "spin", "--yaw", std::to_string(yaw)},
                                             "spin" + std::to_string(yaw) + ".png"));
        EXPECT_GE(std::min(c.left, c.top), kFirstInside - 1) << Describe(c);
        EXPECT_LE(std::max(c.right, c.bottom), kLastInside + 1) << Describe(c);
        all = {std::min(all.left, c.left), std::max(all.right, c.right), std::min(all.top, c.top),
               std::max(all.bottom, c.bottom)};
    }
    EXPECT_NEAR(all.top, kFirstInside, kPixels) << Describe(all);
    EXPECT_NEAR(all.bottom, kLastInside, kPixels) << Describe(all);
    EXPECT_NEAR(all.left, kSide - 1 - all.right, kPixels) << Describe(all);
}

// turn is the viewer's fit, as msh convert makes it: a cube's corners all
// at the outline radius 1.8, its front face's outline 1.8 / sqrt(3) across
// and as far toward the eye, 3 away: from 200 - 200 a / (3 - a) to 200 + that.
TEST_F(ModelRenderTest, TurnIsTheViewersFit) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({40, 0, 0}, 10), false));
    const Screenshot turned = Rendered("cube.obj", {"--fit", "turn"}, "turn.png");
    ASSERT_EQ(RunMsh({"convert", directory.File("cube.obj"), directory.File("cube.msh")}).status, 0);
    EXPECT_EQ(Rendered("cube.msh", {}, "converted.png"), turned);
    const double a = 1.8 / std::sqrt(3.0), edge = 200 * a / (3 - a);
    const Covered c = CoveredBy(turned);
    EXPECT_NEAR(c.left, 200 - edge, kPixels) << Describe(c);
    EXPECT_NEAR(c.right, 200 + edge, kPixels) << Describe(c);
    EXPECT_NEAR(c.top, 200 - edge, kPixels) << Describe(c);
}

// none: the file's coordinates, here a cube beside the origin from x = 0 to
// 1; the outline (1.03 of it about the origin) shows from the middle column
// to the near face's edge.
TEST_F(ModelRenderTest, NoneKeepsTheFilesCoordinates) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({0.5f, 0, 0}, 0.5f), false));
    for (const char* option : {"--no-fit", "--fit=none"}) {
        SCOPED_TRACE(option);
        const Covered c = CoveredBy(Rendered("cube.obj", {option}, "none.png"));
        const double nearFace = 1.03 * 0.5;
        EXPECT_NEAR(c.left, 200, kPixels) << Describe(c);
        EXPECT_NEAR(c.right, 200 + 200 * 1.03 / (3 - nearFace), kPixels) << Describe(c);
        EXPECT_NEAR(c.bottom, 200 + 200 * nearFace / (3 - nearFace), kPixels) << Describe(c);
    }
}

// A rod pointing at the eye would bring its tip through the near plane if
// it filled the view: msh render narrows the view onto it instead, so it
// fills the picture whole, centred, its tip (the middle) drawn; a view that
// the viewer's user turns (convert's seen, as view shows it) is not
// narrowed, and keeps the rod short of the margin.
TEST_F(ModelRenderTest, AModelThatWouldReachTheNearPlaneStaysWhole) {
    WriteText(directory.File("rod.obj"), CubeAsObj(Box({-0.1f, -0.1f, -5}, {0.1f, 0.1f, 5}), false));
    const Screenshot rod = Rendered("rod.obj", {}, "rod.png");
    const Covered c = CoveredBy(rod);
    EXPECT_NEAR(std::min(c.left, c.top), kFirstInside, kPixels) << Describe(c);
    EXPECT_NEAR(c.left, kSide - 1 - c.right, kPixels) << Describe(c);
    EXPECT_NEAR(c.top, kSide - 1 - c.bottom, kPixels) << Describe(c);
    EXPECT_FALSE(IsViewerBackground(rod.At(200, 200)));

    const std::string mesh = directory.File("rod.msh");
    const RunResult converted = Msh({"convert", directory.File("rod.obj"), mesh, "--fit", "seen"});
    ASSERT_EQ(converted.status, 0) << converted.errors;
    const Screenshot unnarrowed = Rendered("rod.msh", {}, "unnarrowed.png");
    const Covered u = CoveredBy(unnarrowed);
    EXPECT_GT(std::min(u.left, u.top), kFirstInside + 10) << Describe(u);
    EXPECT_NEAR(u.left, kSide - 1 - u.right, kPixels) << Describe(u);
    EXPECT_FALSE(IsViewerBackground(unnarrowed.At(200, 200)));
}

TEST_F(ModelRenderTest, WritesTheFittedModelAtTheSizeAskedWithNoDisplay) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({40, 0, 0}, 10), false));
    const std::string out = directory.File("cube.png");
    const RunResult rendered = Msh({"render", directory.File("cube.obj"), out, "--size", "300x200", "--yaw", "30"});
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    EXPECT_EQ(rendered.errors, "");
    const PngFile png = Picture(out);
    ASSERT_EQ(png.picture.width, 300);
    ASSERT_EQ(png.picture.height, 200);
    EXPECT_TRUE(IsViewerBackground(png.picture.At(0, 0)));
    EXPECT_FALSE(IsViewerBackground(png.picture.At(150, 100))) << "the fitted cube in the middle";
    EXPECT_TRUE(NothingLeftInTemporary());

    // A relative OUT names a file where msh runs, not where the renderer does.
    ASSERT_EQ(Msh({"render", "cube.obj", "relative.png"}, directory.path()).status, 0);
    EXPECT_EQ(Picture(directory.File("relative.png")).picture.width, 400);
}

// The mesh reaches the renderer through a pipe and lives for one run only:
// msh syncs none of it, so with every fsync of msh's own failing (strace traces msh, not the renderer,
// which syncs the picture) the picture still comes.
TEST_F(ModelRenderTest, TheScratchMeshIsNeverSynced) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    const std::string out = directory.File("cube.png");
    RunOptions traced = Options();
    traced.set.push_back({"ASAN_OPTIONS", "detect_leaks=0"});  // LeakSanitizer does not work under ptrace
    const RunResult rendered = RunProgram({"strace", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                                           "inject=fsync:error=EIO", MSH_PATH, "render", directory.File("cube.obj"), out},
                                          traced);
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    EXPECT_TRUE(std::filesystem::is_regular_file(out));
    EXPECT_TRUE(NothingLeftInTemporary());
}

// The same code path as the renderer run by hand in a folder of the
// shipped files: a mesh file goes through unchanged.
TEST_F(ModelRenderTest, AMeshFileGivesTheRenderersOwnPicture) {
    std::filesystem::copy_file(QUILLMERE_RUN_DIR "/cylinder.msh", directory.File("cylinder.msh"));
    std::filesystem::copy_file(QUILLMERE_RUN_DIR "/tex4.dib", directory.File("tex4.dib"));
    ASSERT_EQ(RunProgram({RENDER_PATH, "direct.png", "--yaw", "30", "--pitch", "20"}, Options(directory.path())).status,
              0);
    const RunResult msh =
        Msh({"render", directory.File("cylinder.msh"), directory.File("msh.png"), "--yaw", "30", "--pitch", "20"});
    ASSERT_EQ(msh.status, 0) << msh.errors;
    Picture(directory.File("direct.png"));
    Picture(directory.File("msh.png"));
    EXPECT_EQ(ReadBytes(directory.File("msh.png")), ReadBytes(directory.File("direct.png")));
}

// Installed with any --prefix, msh finds the renderer and the shipped ramp
// where the install put them: the build's own picture, byte for byte.
TEST_F(ModelRenderTest, InstalledMshRendersWithTheInstalledRendererAndRamp) {
    const std::string prefix = directory.File("installed");
    const RunResult installed = InstallBuild(prefix);
    ASSERT_EQ(installed.status, 0) << installed.output;
    const std::string mesh = prefix + "/share/quillmere/cylinder.msh";
    const std::vector<std::string> options{"--yaw", "30", "--pitch", "20"};
    std::vector<std::string> build{"render", mesh, directory.File("build.png")};
    build.insert(build.end(), options.begin(), options.end());
    ASSERT_EQ(Msh(build).status, 0);
    std::vector<std::string> own{prefix + "/bin/msh", "render", mesh, directory.File("installed.png")};
    own.insert(own.end(), options.begin(), options.end());
    const RunResult rendered = RunProgram(own, Options());
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    Picture(directory.File("build.png"));
    Picture(directory.File("installed.png"));
    EXPECT_EQ(ReadBytes(directory.File("installed.png")), ReadBytes(directory.File("build.png")));
}

// msh copied alone, as a broken install leaves it: one line, no picture.
TEST_F(ModelRenderTest, MshWithoutItsRendererSaysSo) {
    const std::string lone = directory.File("msh");
    std::filesystem::copy_file(MSH_PATH, lone);
    const RunResult rendered =
        RunProgram({lone, "render", QUILLMERE_RUN_DIR "/cylinder.msh", directory.File("out.png")}, Options());
    EXPECT_EQ(rendered.status, 1);
    EXPECT_EQ(rendered.errors, "msh: cannot find the renderer (quillmere_render), which comes with msh\n");
    EXPECT_FALSE(std::filesystem::exists(directory.File("out.png")));
}

// Each mistake in one line naming the user's file, msh's or the
// renderer's alike: status 2 for the command line, 1 for the rest, no
// picture and nothing left behind.
TEST_F(ModelRenderTest, BadInputEndsWithOneErrorLineAndNoPicture) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    WriteText(directory.File("bad.dib"), "not a bitmap");
    ASSERT_EQ(mkfifo(directory.File("fifo.dib").c_str(), 0600), 0);  // would keep msh waiting
    BitmapRecipe wide;  // far wider than OpenGL takes a 1D texture
    wide.width = 100000;
    wide.height = 1;
    wide.data = Rows({Bytes(std::size_t(wide.width) * 3, 0x80)});
    WriteBytes(directory.File("wide.dib"), Build(wide));
    std::filesystem::create_directory(directory.File("folder.png"));
    std::filesystem::create_directory(directory.File("folder.gif"));
    const struct {
        std::vector<std::string> arguments;
        std::string line;
        int status;
    } cases[] = {
        {{"render", "cube.obj", "out.png", "--yaw", "nan"},
         "msh: render: --yaw takes a finite angle in degrees, not 'nan'; see msh render --help", 2},
        {{"render", "cube.obj", "out.png", "--size", "0x0"},
         "msh: render: --size takes WIDTHxHEIGHT in pixels, each at least 1, not '0x0'; see msh render --help", 2},
        {{"render", "cube.obj", "no/folder/out.png"},
         "msh: no/folder/out.png: cannot write it: No such file or directory", 1},
        {{"render", "missing.obj", "out.png"}, "msh: missing.obj: cannot open it: No such file or directory", 1},
        {{"render", "cube.obj", "out.png", "--ramp", "missing.dib"},
         "msh: missing.dib: cannot open it: No such file or directory", 1},
        {{"render", "cube.obj", "out.png", "--ramp", "bad.dib"}, "msh: bad.dib: Unknown DIB file format.", 1},
        {{"render", "cube.obj", "out.png", "--ramp", "fifo.dib"}, "msh: fifo.dib: is not a regular file", 1},
        // What only the renderer finds: said as msh's, naming the user's files.
        {{"render", "cube.obj", "out.png", "--ramp", "wide.dib"},
         "msh: wide.dib: OpenGL refuses it as a shading ramp (100000 pixels wide)", 1},
        {{"render", "cube.obj", "folder.png"}, "msh: folder.png: cannot write it: Is a directory", 1},
        {{"render", "cube.obj", "folder.gif", "--turntable", "2"},
         "msh: folder.gif: cannot write it: Is a directory", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        const RunResult failed = Msh(c.arguments, directory.path());
        EXPECT_EQ(failed.status, c.status);
        EXPECT_EQ(failed.errors, c.line + "\n");
        EXPECT_FALSE(std::filesystem::exists(directory.File("out.png")));
        EXPECT_TRUE(NothingLeftInTemporary());
    }
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.rfind("folder.", 0) == 0 || name.find(".png") == std::string::npos) << entry.path();
    }
}

// A size beyond what the renderer's context takes is its word, with the
// size in it, in one line, before the import starts: a model that imports
// whole is never read (no line of it), and one whose import would fail
// never gets to say so.
TEST_F(ModelRenderTest, ASizeTheContextRefusesEndsBeforeTheImport) {
    WriteBytes(directory.File("grid.stl"), CubeAsBinaryStl(Grid(100)));
    WriteText(directory.File("points.obj"), "v 0 0 0\nv 1 0 0\n");  // it holds no triangles
    const struct {
        std::vector<std::string> arguments;
        std::string lineStart;
    } cases[] = {
        {{"render", "grid.stl", "out.png", "--size", "100000x400"},
         "msh: a 100000x400 picture needs a 100000x100000 drawing area, beyond this context, which takes 1x1 to "},
        {{"render", "points.obj", "out.png", "--size", "100000x100000"},
         "msh: a 100000x100000 picture needs a 100000x100000 drawing area, beyond this context, which takes 1x1 to "},
        {{"render", "points.obj", "out.gif", "--size", "50000x20", "--turntable", "2"},
         "msh: a 50000x20 picture needs a 50000x50000 drawing area, beyond this context, which takes 1x1 to "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        const RunResult huge = Msh(c.arguments, directory.path());
        EXPECT_EQ(huge.status, 1);
        EXPECT_EQ(huge.errors.rfind(c.lineStart, 0), 0u) << huge.errors;
        EXPECT_EQ(std::count(huge.errors.begin(), huge.errors.end(), '\n'), 1) << huge.errors;
        EXPECT_EQ(huge.output, "");
        EXPECT_FALSE(std::filesystem::exists(directory.File(c.arguments[2])));
    }
}

// The renderer reads the model from msh's pipe and the ramp where it is, or
// makes it of the --bands colours: a render needs no temporary folder, and
// makes none, even where TMPDIR names none.
TEST_F(ModelRenderTest, ARenderNeedsNoTemporaryFolder) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    const std::vector<std::vector<std::string>> commands{
        {"render", "cube.obj", "shipped.png"},
        {"render", "cube.obj", "banded.png", "--bands", "red,green,blue"},
        {"render", "cube.obj", "ramp.png", "--ramp", QUILLMERE_RUN_DIR "/tex4.dib"},
        {"render", "cube.obj", "spin.gif", "--turntable", "2"},
        {"thumbnail", "cube.obj", "thumbnail.png", "32"},
    };
    RunOptions options = Options(directory.path());
    options.set = {{"TMPDIR", directory.File("missing")}};
    for (const auto& command : commands) {
        SCOPED_TRACE(Joined(command));
        const RunResult rendered = RunMsh(command, options);
        EXPECT_EQ(rendered.status, 0) << rendered.errors;
        EXPECT_EQ(rendered.errors, "");
        EXPECT_TRUE(std::filesystem::is_regular_file(directory.File(command[2])));
    }
    EXPECT_FALSE(std::filesystem::exists(directory.File("missing")));
}

// A standard stream closed when msh starts (msh ... >&-) takes none of msh's
// files or pipes with it: the mesh still reaches OUT whole, and the renderer
// its model.
TEST_F(ModelRenderTest, ClosedStandardStreamsLoseNothing) {
    WriteBytes(directory.File("grid.stl"), CubeAsBinaryStl(Grid(100)));
    for (const std::string closed : {"<&-", ">&-", "2>&-"}) {
        SCOPED_TRACE(closed);
        const auto run = [&](const std::string& command, const std::string& out) {
            const RunResult result = RunProgram(
                {"sh", "-c", "exec \"$0\" " + command + " grid.stl " + out + " " + closed, MSH_PATH},
                Options(directory.path()));
            EXPECT_EQ(result.status, 0) << result.errors;
        };
        run("convert", "grid.msh");
        EXPECT_EQ(std::filesystem::file_size(directory.File("grid.msh")), 8 + 20000 * 120u);
        EXPECT_EQ(ReadBytes(directory.File("grid.msh")).at(4), 0x20);  // the count's low byte: 20000 = 0x4e20
        run("render", "grid.png");
        Picture(directory.File("grid.png"));
        std::filesystem::remove(directory.File("grid.msh"));
        std::filesystem::remove(directory.File("grid.png"));
    }
}

// A full file system: the line says the system's reason, as for any failed
// write (libpng's own words hide it), and nothing is left there. A small
// file system of its own, mounted where the test may mount one.
TEST_F(ModelRenderTest, AFullFileSystemIsSaidWithTheSystemsReason) {
    const std::string full = directory.File("full");
    std::filesystem::create_directory(full);
    if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system to fill: " << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { umount(at.c_str()); }
    } unmount{full};
    WriteBytes(full + "/filler", Bytes(57000, 0));  // 8 KiB left
    const std::vector<std::string> noFiller{"filler"};
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"render", QUILLMERE_RUN_DIR "/cylinder.msh", full + "/out.png", "--size", "2000x2000"},
          {"render", QUILLMERE_RUN_DIR "/cylinder.msh", full + "/out.gif", "--size", "500x500", "--turntable", "3"},
          {"convert", QUILLMERE_RUN_DIR "/cylinder.msh", full + "/out.msh"}}) {
        SCOPED_TRACE(command[2]);
        const RunResult run = Msh(command);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, "msh: " + command[2] + ": cannot write it: " + std::strerror(ENOSPC) + "\n");
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(full)) left.push_back(entry.path().filename());
        EXPECT_EQ(left, noFiller);
        EXPECT_TRUE(NothingLeftInTemporary());
    }
}

// OUT written as the mesh file's safe save writes: through a link, which
// stays a link.
TEST_F(ModelRenderTest, AnOutThatIsALinkWritesTheLinkedFile) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    std::filesystem::create_directory(directory.File("pictures"));
    std::filesystem::create_symlink("pictures/cube.png", directory.File("link.png"));
    ASSERT_EQ(Msh({"render", directory.File("cube.obj"), directory.File("link.png")}).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(directory.File("link.png")));
    EXPECT_EQ(Picture(directory.File("pictures/cube.png")).picture.width, 400);
}

// An OUT that is there and is no regular file is refused before any work, in
// one line: a FIFO would hold the writer until someone read it (nobody does
// here), a device or a socket is no place for a picture or a mesh file. A
// link the user names is followed as ever, and what it leads to decides.
TEST_F(ModelRenderTest, AnOutThatIsNotARegularFileIsRefusedAtOnce) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    for (const char* fifo : {"fifo.png", "fifo.msh"}) ASSERT_EQ(mkfifo(directory.File(fifo).c_str(), 0600), 0);
    std::filesystem::create_symlink("fifo.png", directory.File("to-fifo.png"));
    std::filesystem::create_symlink("/dev/null", directory.File("null.png"));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = directory.File("socket.png");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(listener);  // its name stays, a socket

    const std::string fifo = "it is a FIFO, not a regular file";
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"render", "cube.obj", "fifo.png"}, "msh: fifo.png: cannot write it: " + fifo},
        {{"render", "cube.obj", "to-fifo.png"}, "msh: to-fifo.png: cannot write it: " + fifo},
        {{"thumbnail", "cube.obj", "fifo.png", "64"}, "msh: fifo.png: cannot write it: " + fifo},
        {{"convert", "cube.obj", "fifo.msh"}, "msh: fifo.msh: cannot write it: " + fifo},
        {{"render", "cube.obj", "null.png"},
         "msh: null.png: cannot write it: it is a character device, not a regular file"},
        {{"render", "cube.obj", "socket.png"}, "msh: socket.png: cannot write it: it is a socket, not a regular file"},
        {{"thumbnail", "cube.obj", "socket.png", "64"},
         "msh: socket.png: cannot write it: it is a socket, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        std::vector<std::string> args{MSH_PATH};
        args.insert(args.end(), c.arguments.begin(), c.arguments.end());
        WindowProgram msh(args, Options(directory.path()));
        EXPECT_EQ(msh.WaitForExit(60), 1);
        EXPECT_EQ(msh.Errors(), c.line + "\n");
        EXPECT_EQ(msh.Output(), "");
        EXPECT_TRUE(NothingLeftInTemporary());
    }
    EXPECT_TRUE(std::filesystem::is_fifo(directory.File("fifo.png")));
    EXPECT_TRUE(std::filesystem::is_socket(socketPath));
}

// "--" ends the options, as for every Unix tool: a model named like an
// option needs no "./", and what follows is a file, however it looks.
TEST_F(ModelRenderTest, TwoDashesEndTheOptions) {
    WriteText(directory.File("-x.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    ASSERT_EQ(Msh({"cylinder", "./-c.msh"}, directory.path()).status, 0);
    const struct {
        std::vector<std::string> arguments;
        const char* written;  // or nullptr
    } cases[] = {
        {{"convert", "--", "-x.obj", "-x.msh"}, "-x.msh"},
        {{"convert", "--no-fit", "--", "-x.obj", "-y.msh"}, "-y.msh"},
        {{"render", "--size", "40x30", "--", "-x.obj", "-x.png"}, "-x.png"},
        {{"render", "--out-dir", "pictures", "--", "-x.obj"}, "pictures/-x.png"},
        {{"thumbnail", "--", "-x.obj", "-t.png", "32"}, "-t.png"},
        {{"info", "--", "-c.msh"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        const RunResult run = Msh(c.arguments, directory.path());
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        if (c.written) {
            EXPECT_TRUE(std::filesystem::is_regular_file(directory.File(c.written)));
        }
    }
    const RunResult late = Msh({"convert", "--", "-x.obj", "-z.msh", "--no-fit"}, directory.path());
    EXPECT_EQ(late.status, 2);
    EXPECT_EQ(late.errors, "msh: convert: unexpected argument '--no-fit'; see msh convert --help\n");
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// A name that would drive the terminal (ESC ] 0 ; ... BEL retitles it, as
// does CSI, U+009B, or its bare byte in an 8-bit terminal) or split a line
// is escaped in every line that names it, success lines too; a character
// that is no control stays as it is.
TEST_F(ModelRenderTest, NamesAreEscapedInTheLinesOfSuccess) {
    const std::string name = "e\033]0;PWNED\a\nx\xC2\x9B" "2J\x9B\xC3\xA9",
                      shown = "e\\x1B]0;PWNED\\x07\\x0Ax\\xC2\\x9B2J\\x9B\xC3\xA9";
    WriteText(directory.File(name + ".obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> lineStarts;  // one a line
    } cases[] = {
        {{"convert", name + ".obj", name + ".msh"},
         {"msh: " + shown + ".obj: wrote 12 triangles to " + shown + ".msh ("}},
        {{"convert", name + ".msh", name + "-copy.msh"},
         {"msh: " + shown + ".msh: copied 12 triangles record for record to " + shown + "-copy.msh in "}},
        {{"render", name + ".obj", name + ".png"}, {"msh: " + shown + ".obj: read 12 triangles ("}},
        {{"thumbnail", name + ".obj", name + "-t.png", "32"}, {"msh: " + shown + ".obj: read 12 triangles ("}},
        {{"render", name + ".obj", "--out-dir", name},
         {"msh: " + shown + ".obj: read 12 triangles (", "msh: 1 model into " + shown + ": 1 rendered, "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        const RunResult run = Msh(c.arguments, directory.path());
        EXPECT_EQ(run.status, 0) << run.errors;
        const std::vector<std::string> lines = Lines(run.output);
        ASSERT_EQ(lines.size(), c.lineStarts.size()) << run.output;
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(c.lineStarts[i], 0), 0u) << lines[i];
        EXPECT_EQ(run.output.find_first_of("\033\a\x9B"), std::string::npos) << run.output;
    }
}

// The smallest box around the pixels that are not the background.
struct Box {
    int left, top, right, bottom;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};
Box ModelBox(const Screenshot& picture) {
    Box box{picture.width, picture.height, -1, -1};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (IsViewerBackground(picture.At(x, y))) continue;
            box = Box{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    return box;
}

// A sphere stays round in a wide or a tall picture, which is the middle of
// the square picture of its larger side pixel for pixel (--no-fit: the
// fitted sphere would fill the square beyond the short side).
TEST_F(ModelRenderTest, ANonSquarePictureKeepsTheModelsProportions) {
    WriteText(directory.File("sphere.obj"), CubeAsObj(Sphere({0, 0, 0}, 0.5f, 48), false));
    const std::string in = directory.File("sphere.obj");
    const Screenshot square = Rendered({"render", in, directory.File("square.png"), "--size", "800x800", "--no-fit"});
    for (const auto& [width, height] : {std::pair{800, 400}, {400, 800}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        const Screenshot picture = Rendered({"render", in, directory.File(size + ".png"), "--size", size, "--no-fit"});
        ASSERT_EQ(picture.width, width);
        ASSERT_EQ(picture.height, height);
        const Box box = ModelBox(picture);
        EXPECT_GT(box.Width(), 100);
        EXPECT_LE(std::abs(box.Width() - box.Height()), 1) << box.Width() << "x" << box.Height();
        std::string difference;
        EXPECT_TRUE(SamePicture(picture, Cropped(square, (800 - width) / 2, (800 - height) / 2, width, height), 0,
                                &difference))
            << difference;
    }
    EXPECT_TRUE(NothingLeftInTemporary());
}

// The model's colours unchanged, and the background's alpha 0.
TEST_F(ModelRenderTest, ATransparentBackgroundKeepsEveryColour) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    const std::string in = directory.File("cube.obj"), out = directory.File("clear.png");
    const Screenshot opaque = Rendered({"render", in, directory.File("opaque.png"), "--yaw", "30", "--pitch", "20"});
    const RunResult rendered = Msh({"render", in, out, "--yaw", "30", "--pitch", "20", "--background", "transparent"});
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    const PngFile png = Picture(out);
    ASSERT_EQ(png.colourType, 6) << "RGBA";
    std::string difference;
    EXPECT_TRUE(SamePicture(png.picture, opaque, 0, &difference)) << difference;
    ASSERT_EQ(png.alpha.size(), std::size_t(400 * 400));
    for (int pixel = 0; pixel < 400 * 400; ++pixel)
        ASSERT_EQ(int(png.alpha[pixel]), IsViewerBackground(opaque.At(pixel % 400, pixel / 400)) ? 0 : 255) << pixel;
}

// The model converted once, and frame k the picture that msh render gives
// at --yaw k * 360 / N framed as a turntable is by default (spin); --fps
// reaches the renderer.
TEST_F(ModelRenderTest, ATurntableIsThePicturesAtEvenTurns) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({3, 0, 0}, 1), false));
    const std::string in = directory.File("cube.obj"), out = directory.File("spin.gif");
    const RunResult rendered =
        Msh({"render", in, out, "--turntable", "4", "--fps", "25", "--size", "120x80", "--pitch", "15"});
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    EXPECT_EQ(rendered.errors, "");
    const GifRead gif = Gif(out);
    EXPECT_TRUE(gif.loopsForever);
    ASSERT_EQ(gif.frames.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        EXPECT_EQ(gif.frames[std::size_t(k)].delayHundredths, 4);
        const Screenshot picture = Rendered({"render", in, directory.File("frame.png"), "--yaw", std::to_string(90 * k),
                                             "--size", "120x80", "--pitch", "15", "--fit", "spin"});
        std::string difference;
        EXPECT_TRUE(SamePicture(gif.frames[std::size_t(k)].picture, picture, 0, &difference)) << difference;
    }
    EXPECT_TRUE(NothingLeftInTemporary());
}

// More colours in the ramp than a GIF's palette: msh says in one line that
// the frames are quantised, and the GIF is written.
// A turntable's frames turn one fit: framed seen for the first, a sphere
// stays round in every one (a view narrowed onto the first frame would
// stretch the others).
TEST_F(ModelRenderTest, ATurntableFramedSeenKeepsTheModelsShapeAtEveryTurn) {
    WriteText(directory.File("sphere.obj"), CubeAsObj(Sphere({2, 0, 0}, 1, 32), false));
    const RunResult rendered = Msh({"render", directory.File("sphere.obj"), directory.File("seen.gif"), "--turntable",
                                    "4", "--fit", "seen", "--size", "200x200"});
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    const GifRead gif = Gif(directory.File("seen.gif"));
    ASSERT_EQ(gif.frames.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const Covered c = CoveredBy(gif.frames[std::size_t(k)].picture);
        EXPECT_NEAR(c.right - c.left, c.bottom - c.top, kPixels) << Describe(c);
    }
}

// An angle of many turns is drawn, and framed, as the same angle within one.
TEST_F(ModelRenderTest, AnAngleOfManyTurnsIsThatAngle) {
    WriteText(directory.File("box.obj"), CubeAsObj(::Box({4, -2, 6}, {5, 0, 9}), false));
    const Screenshot many = Rendered("box.obj", {"--yaw", "3600030", "--pitch", "-719980"}, "many.png");
    const Screenshot one = Rendered("box.obj", {"--yaw", "30", "--pitch", "-340"}, "one.png");
    std::string difference;
    EXPECT_TRUE(SamePicture(many, one, 0, &difference)) << difference;
}

// A quantised shade lies this near its own colour, per channel.
constexpr int kQuantisedTolerance = 24;

TEST_F(ModelRenderTest, AManyColouredRampGivesAQuantisedGifAndOneLine) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    BitmapRecipe many;
    many.width = 1000;
    many.height = 1;
    Bytes row;
    for (int texel = 0; texel < many.width; ++texel)
        row.insert(row.end(), {std::uint8_t(texel % 256), std::uint8_t(texel / 4), 128});
    many.data = Rows({row});
    WriteBytes(directory.File("many.dib"), Build(many));
    const RunResult rendered =
        Msh({"render", "cube.obj", "many.gif", "--turntable", "2", "--ramp", "many.dib"}, directory.path());
    EXPECT_EQ(rendered.status, 0);
    EXPECT_EQ(rendered.errors,
              "msh: many.gif: its frames have more colours than one GIF palette holds (256): they are quantised\n");
    // A batch's line names the picture where the batch puts it.
    const RunResult batch =
        Msh({"render", "cube.obj", "--out-dir", "pictures", "--turntable", "2", "--ramp", "many.dib"}, directory.path());
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.errors, "msh: pictures/cube.gif: its frames have more colours than one GIF palette holds (256): "
                            "they are quantised\n");
    const GifRead gif = Gif(directory.File("many.gif"));
    ASSERT_EQ(gif.frames.size(), 2u);
    // Each frame is its picture with the shades' colours near their own.
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const Screenshot exact = Rendered({"render", directory.File("cube.obj"), directory.File("exact.png"), "--yaw",
                                           std::to_string(180 * k), "--fit", "spin", "--ramp", directory.File("many.dib")});
        std::string difference;
        EXPECT_TRUE(SamePicture(gif.frames[std::size_t(k)].picture, exact, kQuantisedTolerance, &difference))
            << difference;
    }
}

// A turntable's options and OUT that do not go together, or values out of
// range: one line and status 2 before any work (IN does not exist, and is
// never looked at), nothing written.
TEST_F(ModelRenderTest, TurntableAndBackgroundMistakesEndBeforeAnyWork) {
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        // The picture's options are read by the render request, whose own
        // test has every mistake; one of each, to show that msh reads it so.
        {{"out.gif", "--turntable", "0"}, "--turntable takes a whole number of frames from 1 to 3600, not '0'"},
        {{"out.gif"}, "OUT 'out.gif' is a GIF, written only of a --turntable"},
        {{"out.png", "--background"}, "--background needs a value"},
        {{"out.gif", "--turntable", "2", "--turntable", "3"}, "--turntable is given twice"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"render", "missing.obj"};
        args.insert(args.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(Joined(args));
        const RunResult refused = Msh(args, directory.path());
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.errors, "msh: render: " + c.line + "; see msh render --help\n");
        EXPECT_TRUE(NothingLeftInTemporary());
        EXPECT_FALSE(std::filesystem::exists(directory.File(c.arguments[0])));
    }
}

}  // namespace
