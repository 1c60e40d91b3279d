// The headless renderer run as a user runs it, in a folder holding its data
// files and with no X display at all, and the PNG file it writes read back.
#include <gtest/gtest.h>

#include <png.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "bitmap_builder.h"
#include "fixtures.h"
#include "picture_compare.h"
#include "png_reader.h"
#include "program_run.h"
#include "viewer_background.h"
#include "window_program.h"

namespace {

namespace fs = std::filesystem;

const Pixel kBlack{0, 0, 0};
const Pixel kWhite{255, 255, 255};

// A square picture large enough that writing its PNG file takes a good part
// of a second, a long time to see its temporary file in.
constexpr int kLargeSide = 8000;

// Wider than any OpenGL takes a 1D texture, well within what the reader
// decodes.
Bytes TooWideRamp() {
    BitmapRecipe recipe;
    recipe.width = 100000;
    recipe.height = 1;
    recipe.data = Rows({Bytes(std::size_t(recipe.width) * 3, 0x80)});
    return Build(recipe);
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("DISPLAY"); }
    void UseShippedFiles() {
        fs::copy_file(ShippedMeshPath(), directory.File("cylinder.msh"), fs::copy_options::overwrite_existing);
        fs::copy_file(ShippedRampPath(), directory.File("tex4.dib"), fs::copy_options::overwrite_existing);
    }
    // Runs the renderer in the folder; its standard output and error
    // together, or apart.
    RunResult Render(const std::vector<std::string>& arguments, Capture capture = Capture::kTogether) const {
        std::vector<std::string> args{RENDER_PATH};
        args.insert(args.end(), arguments.begin(), arguments.end());
        RunOptions options;
        options.folder = directory.path();
        options.capture = capture;
        return RunProgram(args, options);
    }
    // The 8-bit RGB picture in the folder's file of that name, kept; a test
    // failure otherwise.
    Screenshot ReadOutput(const std::string& name = "out.png") {
        PngFile png;
        EXPECT_TRUE(ReadPngFile(directory.File(name), png)) << "no readable " << name;
        pictures.Keep(name, png.picture);
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB) << "RGB without an alpha channel";
        EXPECT_FALSE(png.transparency) << "no transparent colour";
        return png.picture;
    }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory.path())) names.insert(entry.path().filename());
        return names;
    }
    // out.png and the temporary files of its write, as they are now.
    std::set<std::string> OutputEntries() const {
        std::set<std::string> names;
        for (const std::string& name : Entries())
            if (name.rfind("out.png", 0) == 0) names.insert(name);
        return names;
    }
    // Whether the program holds the temporary file of out.png open: named,
    // or (an O_TMPFILE) not yet, when it shows as "FOLDER/#INODE (deleted)".
    bool HoldsTemporary(pid_t pid) const {
        std::error_code error;
        const fs::directory_iterator end;
        for (fs::directory_iterator fd("/proc/" + std::to_string(pid) + "/fd", error); !error && fd != end;
             fd.increment(error)) {
            const std::string target = fs::read_symlink(fd->path(), error).string();
            if (target.rfind(directory.path() + "/", 0) != 0) continue;
            if (target.find("/#") != std::string::npos || target.find("/out.png.tmp-") != std::string::npos)
                return true;
        }
        return false;
    }
    // The renderer on a large picture, started with the signals ignored
    // (every other one has its default action) and stopped inside the write
    // of its PNG file: it holds the temporary file open and out.png is not
    // there.
    std::unique_ptr<WindowProgram> StartStoppedInTheWrite(const std::vector<int>& ignoredSignals) {
        UseShippedFiles();
        const std::string size = std::to_string(kLargeSide) + "x" + std::to_string(kLargeSide);
        RunOptions options;
        options.folder = directory.path();
        options.ignoredSignals = ignoredSignals;
        auto renderer =
            std::make_unique<WindowProgram>(std::vector<std::string>{RENDER_PATH, "out.png", "--size", size}, options);
        const pid_t pid = renderer->ProcessId();
        const bool appeared = WaitUntil([&] { return HoldsTemporary(pid) || !renderer->Running(); }, 50);
        if (!appeared || !renderer->Running()) {
            ADD_FAILURE() << "the renderer was not seen writing out.png; its errors: " << renderer->Errors();
            return nullptr;
        }
        kill(renderer->ProcessId(), SIGSTOP);
        siginfo_t stopped{};
        if (waitid(P_PID, id_t(renderer->ProcessId()), &stopped, WSTOPPED | WEXITED | WNOWAIT) != 0 ||
            stopped.si_code != CLD_STOPPED) {
            ADD_FAILURE() << "the renderer did not stop: " << std::strerror(errno);
            return nullptr;
        }
        if (OutputEntries().count("out.png") || !HoldsTemporary(pid)) {
            ADD_FAILURE() << "not stopped inside the write: make kLargeSide larger";
            return nullptr;
        }
        return renderer;
    }

    FailurePictures pictures;
    TemporaryDirectory directory;
};

TEST_F(RenderTest, WritesTheCylinderOnTheBackgroundAtTheSizeAskedWithoutADisplay) {
    UseShippedFiles();
    const struct {
        std::vector<std::string> arguments;
        int width, height;
    } cases[] = {
        {{"out.png"}, 400, 400},
        {{"out.PNG", "--size", "320x240"}, 320, 240},
        {{"out.Png", "--size", "2000x1000", "--yaw", "0", "--pitch", "0"}, 2000, 1000},
    };
    for (const auto& c : cases) {
        const std::string& out = c.arguments[0];
        SCOPED_TRACE(out);
        const RunResult run = Render(c.arguments);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "");
        const Screenshot picture = ReadOutput(out);
        fs::remove(directory.File(out));
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        for (const auto& [x, y] : {std::pair{0, 0}, {c.width - 1, 0}, {0, c.height - 1}, {c.width - 1, c.height - 1}})
            EXPECT_TRUE(IsViewerBackground(picture.At(x, y))) << x << ", " << y << ": " << Describe(picture.At(x, y));
        const Pixel middle = picture.At(c.width / 2, c.height / 2);
        EXPECT_FALSE(IsViewerBackground(middle) || Near(middle, kBlack, 0) || Near(middle, kWhite, 0))
            << "the cylinder's lit side, in a band of the ramp: " << Describe(middle);
    }
}

// One square up and to the left: a picture written bottom row first, or
// mirrored, shows it elsewhere.
TEST_F(RenderTest, RowsRunFromTopToBottom) {
    ASSERT_TRUE(WriteTrianglesFile(directory.File("cylinder.msh"), FacingSquare(-1.5f, 1.5f, 0.5f, 1.0f)));
    fs::copy_file(ShippedRampPath(), directory.File("tex4.dib"));
    const RunResult run = Render({"out.png"});
    ASSERT_EQ(run.status, 0) << run.output;
    const Screenshot picture = ReadOutput();
    ASSERT_EQ(picture.width, 400);
    // The square's centre lands at (100, 100), a third of the way in.
    EXPECT_FALSE(IsViewerBackground(picture.At(100, 100))) << Describe(picture.At(100, 100));
    for (const auto& [x, y] : {std::pair{100, 300}, {300, 100}, {300, 300}})
        EXPECT_TRUE(IsViewerBackground(picture.At(x, y))) << x << ", " << y << ": " << Describe(picture.At(x, y));
}

// The nearer square comes first in the file, so only a depth buffer keeps the
// farther one, drawn after it, from covering it where they overlap.
TEST_F(RenderTest, NearerSurfaceHidesFartherOneDrawnAfterIt) {
    std::vector<Triangle> squares = FacingSquare(-0.3f, 0.0f, 0.8f, 1.0f, 0.5f);
    for (const Triangle& t : FacingSquare(0.3f, 0.0f, 0.8f, 0.5f, -0.5f)) squares.push_back(t);
    ASSERT_TRUE(WriteTrianglesFile(directory.File("cylinder.msh"), squares));
    fs::copy_file(ShippedRampPath(), directory.File("tex4.dib"));
    const RunResult run = Render({"out.png"});
    ASSERT_EQ(run.status, 0) << run.output;
    const Screenshot picture = ReadOutput();
    ASSERT_EQ(picture.width, 400);
    // (130, 200) shows the nearer square alone (x = -0.9 at 2.5 units).
    const Pixel nearer = picture.At(130, 200), overlap = picture.At(200, 200);
    ASSERT_FALSE(IsViewerBackground(nearer)) << Describe(nearer);
    EXPECT_TRUE(Near(overlap, nearer, 0)) << Describe(overlap) << " where the nearer square is " << Describe(nearer);
}

// Each refused: one line on standard error naming what is wrong, the status,
// and the folder as it was, with no picture and no temporary file.
TEST_F(RenderTest, BadCommandLineOrOutputEndsWithOneLineAndNoPicture) {
    UseShippedFiles();
    fs::create_directory(directory.File("folder.png"));
    const std::string prefix = "quillmere_render: ";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string lineStart;  // after the prefix
    } cases[] = {
        {"yaw not a number", {"out.png", "--yaw", "nan"}, 2, "--yaw takes a finite angle in degrees, not \"nan\""},
        {"yaw infinite", {"out.png", "--yaw", "inf"}, 2, "--yaw takes a finite angle"},
        {"pitch minus infinity", {"out.png", "--pitch", "-inf"}, 2, "--pitch takes a finite angle"},
        {"pitch beyond a float", {"out.png", "--pitch", "1e39"}, 2, "--pitch takes a finite angle"},
        {"yaw a word", {"out.png", "--yaw", "ten"}, 2, "--yaw takes a finite angle"},
        {"yaw with a unit", {"out.png", "--yaw", "10deg"}, 2, "--yaw takes a finite angle"},
        {"yaw empty", {"out.png", "--yaw", ""}, 2, "--yaw takes a finite angle"},
        {"pitch without a value", {"out.png", "--pitch"}, 2, "--pitch needs a value"},
        {"size 0 wide", {"out.png", "--size", "0x400"}, 2, "--size takes WIDTHxHEIGHT"},
        {"size 0 high", {"out.png", "--size", "400x0"}, 2, "--size takes WIDTHxHEIGHT"},
        {"size negative", {"out.png", "--size", "-400x400"}, 2, "--size takes WIDTHxHEIGHT"},
        {"size one number", {"out.png", "--size", "400"}, 2, "--size takes WIDTHxHEIGHT"},
        {"size without height", {"out.png", "--size", "400x"}, 2, "--size takes WIDTHxHEIGHT"},
        {"size with a third part", {"out.png", "--size", "400x400x3"}, 2, "--size takes WIDTHxHEIGHT"},
        {"size beyond an int", {"out.png", "--size", "99999999999x400"}, 2, "--size takes WIDTHxHEIGHT"},
        {"size beyond the context", {"out.png", "--size", "100000x400"}, 1,
         "a 100000x400 drawing area is beyond this context, which takes 1x1 to "},
        {"no output file", {"--yaw", "10"}, 2, "no output file"},
        {"output file named ''", {"", "--yaw", "10"}, 2, "the output file's name is empty"},
        {"output file without .png", {"out.txt"}, 2, "out.txt: the output file's name must end in .png"},
        {"unknown option", {"out.png", "--zoom", "2"}, 2, "unexpected \"--zoom\""},
        {"output in a missing folder", {"missing/out.png"}, 1,
         "missing/out.png: cannot write it: " + std::string(std::strerror(ENOENT))},
        {"output a folder", {"folder.png"}, 1, "folder.png: cannot write it: " + std::string(std::strerror(EISDIR))},
    };
    const std::set<std::string> before = Entries();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = Render(c.arguments, Capture::kApart);
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_EQ(run.errors.rfind(prefix + c.lineStart, 0), 0u) << run.errors;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
        EXPECT_EQ(Entries(), before);
        EXPECT_TRUE(fs::is_empty(directory.File("folder.png")));
    }
}

// The picture is all the renderer is for: a mesh or ramp that would spoil it
// (the viewer goes on with a white model without its ramp) ends the run
// before anything is written, with the reason.
TEST_F(RenderTest, UnusableDataFileEndsWithOneLineNamingItAndNoPicture) {
    struct Case {
        std::string name;
        const char* file;
        std::optional<Bytes> bytes;  // none: the file is missing
        std::string line;
    };
    std::vector<Case> cases;
    for (const UnloadableMeshFile& mesh : UnloadableMeshFiles())
        cases.push_back({std::string("mesh ") + mesh.name, "cylinder.msh", mesh.bytes,
                         mesh.bytes ? "cylinder.msh: is not a complete mesh file"
                                    : "cylinder.msh: cannot open it: " + std::string(std::strerror(ENOENT))});
    cases.push_back({"ramp missing", "tex4.dib", std::nullopt,
                     "tex4.dib: cannot open it: " + std::string(std::strerror(ENOENT))});
    cases.push_back({"ramp damaged", "tex4.dib", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'D', 'I', 'B'},
                     "tex4.dib: Unknown DIB file format."});
    cases.push_back({"ramp too wide for OpenGL", "tex4.dib", TooWideRamp(),
                     "tex4.dib: OpenGL refuses it as a shading ramp (100000 pixels wide)"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseShippedFiles();
        if (c.bytes)
            WriteBytes(directory.File(c.file), *c.bytes);
        else
            fs::remove(directory.File(c.file));
        const std::set<std::string> before = Entries();
        const RunResult run = Render({"out.png"}, Capture::kApart);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, "quillmere_render: " + c.line + "\n");
        EXPECT_EQ(Entries(), before);
    }
}

// A signal during the write leaves neither the picture nor its temporary
// file, and ends the renderer by that signal, so that a shell loop running it
// stops too.
TEST_F(RenderTest, SignalDuringTheWriteLeavesNoFileAndEndsTheRendererByIt) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::unique_ptr<WindowProgram> renderer = StartStoppedInTheWrite({});
        ASSERT_TRUE(renderer);
        kill(renderer->ProcessId(), signal);
        kill(renderer->ProcessId(), SIGCONT);
        EXPECT_EQ(renderer->WaitForExit(30), -signal) << renderer->Errors();
        EXPECT_EQ(OutputEntries(), std::set<std::string>{});
    }
}

// nohup, or a script's background job: a hang-up that the renderer was
// started to ignore does not stop it.
TEST_F(RenderTest, HangUpIgnoredAtTheStartStaysIgnored) {
    const std::unique_ptr<WindowProgram> renderer = StartStoppedInTheWrite({SIGHUP});
    ASSERT_TRUE(renderer);
    kill(renderer->ProcessId(), SIGHUP);
    kill(renderer->ProcessId(), SIGCONT);
    EXPECT_EQ(renderer->WaitForExit(50), 0) << renderer->Errors();
    EXPECT_EQ(OutputEntries(), std::set<std::string>{"out.png"});
    EXPECT_EQ(ReadOutput().width, kLargeSide);
}

}  // namespace
