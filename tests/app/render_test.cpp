// The headless renderer run as a user runs it, in a folder holding its data
// files and with no X display at all, and the PNG file it writes read back.
#include <gtest/gtest.h>

#include <png.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "bitmap_builder.h"
#include "fixtures.h"
#include "gif_reader.h"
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
    // The 8-bit RGBA picture in the folder's file of that name, kept.
    PngFile ReadRgbaOutput(const std::string& name) {
        PngFile png;
        EXPECT_TRUE(ReadPngFile(directory.File(name), png)) << "no readable " << name;
        pictures.Keep(name, png.picture);
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
        return png;
    }
    // The GIF file of that name in the folder, whole; a test failure otherwise.
    GifRead ReadGif(const std::string& name) {
        GifRead gif;
        std::string error;
        EXPECT_TRUE(ReadGifFile(directory.File(name), gif, error)) << name << ": " << error;
        for (std::size_t k = 0; k < gif.frames.size(); ++k)
            pictures.Keep(name + "-" + std::to_string(k), gif.frames[k].picture);
        return gif;
    }
    // The renderer's PNG picture for these arguments, kept under name.
    Screenshot RenderPicture(std::vector<std::string> arguments, const std::string& name = "picture.png") {
        arguments.insert(arguments.begin(), name);
        const RunResult run = Render(arguments);
        EXPECT_EQ(run.status, 0) << run.output;
        return ReadOutput(name);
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
    bool HoldsTemporary(pid_t pid, const std::string& out = "out.png") const {
        std::error_code error;
        const fs::directory_iterator end;
        for (fs::directory_iterator fd("/proc/" + std::to_string(pid) + "/fd", error); !error && fd != end;
             fd.increment(error)) {
            const std::string target = fs::read_symlink(fd->path(), error).string();
            if (target.rfind(directory.path() + "/", 0) != 0) continue;
            if (target.find("/#") != std::string::npos || target.find("/" + out + ".tmp-") != std::string::npos)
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
    fs::create_directory(directory.File("folder.gif"));
    const std::string prefix = "quillmere_render: ";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string lineStart;  // after the prefix
    } cases[] = {
        // The command line is read by the render request (its own test has
        // every mistake); one of them, to show that the renderer reads it so.
        {"yaw not a number", {"out.png", "--yaw", "nan"}, 2, "--yaw takes a finite angle in degrees, not 'nan'"},
        {"size beyond the context", {"out.png", "--size", "100000x400"}, 1,
         "a 100000x400 drawing area is beyond this context, which takes 1x1 to "},
        {"picture beyond the context", {"out.png", "--picture", "100000x40"}, 1,
         "a 100000x40 picture needs a 100000x100000 drawing area, beyond this context, which takes 1x1 to "},
        {"turntable into a folder", {"folder.gif", "--turntable", "2"}, 1,
         "folder.gif: cannot write it: " + std::string(std::strerror(EISDIR))},
        {"output in a missing folder", {"missing/out.png"}, 1,
         "missing/out.png: cannot write it: " + std::string(std::strerror(ENOENT))},
        {"output a folder", {"folder.png"}, 1, "folder.png: cannot write it: " + std::string(std::strerror(EISDIR))},
        // Only the renderer's process sees which descriptors are open.
        {"ready on no open descriptor", {"out.png", "--ready-fd", "999"}, 2,
         "--ready-fd takes the number of an open file descriptor above 2, not '999'"},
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
        EXPECT_TRUE(fs::is_empty(directory.File("folder.gif")));
    }
}

#ifndef QUILLMERE_SANITIZE  // AddressSanitizer needs more address space than any limit
// Under an address-space limit (as msh gives it) that its drawing area's
// buffers would overrun, the renderer says so before Mesa, short of memory,
// can crash or hang: one line and no picture.
TEST_F(RenderTest, APictureTooLargeForTheMemoryGivenIsOneLine) {
    UseShippedFiles();
    std::vector<std::string> args{RENDER_PATH, "out.png", "--picture", "16384x100"};
    RunOptions options;
    options.folder = directory.path();
    options.capture = Capture::kApart;
    options.limits = {{RLIMIT_AS, rlim_t(1024) << 20}};
    const RunResult run = RunProgram(args, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "quillmere_render: the picture is too large for the memory given: its 16384x16384 drawing "
                          "area needs 3584 MiB, of 1024 MiB\n");
    EXPECT_FALSE(fs::exists(directory.File("out.png")));
}

// msh hands the renderer its cap in QUILLMERE_RENDER_ADDRESS_SPACE_MIB,
// which the renderer sets itself once it knows it draws in software (as it
// does here, with Mesa's llvmpipe): a picture beyond it is the same one
// line; a cap that is no number of MiB is one line too.
TEST_F(RenderTest, TheAddressSpaceCapGivenIsTheRenderersOwnInSoftware) {
    UseShippedFiles();
    const struct {
        const char* cap;
        const char* picture;
        std::string said;  // empty: the picture is drawn
    } cases[] = {
        {"1024", "16384x100",
         "quillmere_render: the picture is too large for the memory given: its 16384x16384 drawing area needs 3584 "
         "MiB, of 1024 MiB\n"},
        {"1024", "100x100", ""},
        {"12x", "100x100",
         "quillmere_render: QUILLMERE_RENDER_ADDRESS_SPACE_MIB is \"12x\", not MiB from 1 to 2^30\n"},
        {"-5", "100x100",
         "quillmere_render: QUILLMERE_RENDER_ADDRESS_SPACE_MIB is \"-5\", not MiB from 1 to 2^30\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cap) + " MiB, " + c.picture);
        fs::remove(directory.File("out.png"));
        RunOptions options;
        options.folder = directory.path();
        options.capture = Capture::kApart;
        // As msh gives them: its cap counts the threads it hands on.
        options.set = {{"QUILLMERE_RENDER_ADDRESS_SPACE_MIB", c.cap}, {"LP_NUM_THREADS", "1"}};
        const RunResult run = RunProgram({RENDER_PATH, "out.png", "--picture", c.picture}, options);
        EXPECT_EQ(run.status, c.said.empty() ? 0 : 1);
        EXPECT_EQ(run.errors, c.said);
        EXPECT_EQ(fs::exists(directory.File("out.png")), c.said.empty());
    }
}
#endif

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

// The renderer as msh starts it: its standard input from the file input and
// descriptor 3 open on the file "ready", both in folder, where it runs.
RunResult RenderAsMshStartsIt(const std::string& folder, const std::string& input,
                              const std::vector<std::string>& arguments) {
    std::vector<std::string> args{"sh", "-c", "input=$1; shift; exec \"$0\" \"$@\" <\"$input\" 3>ready",
                                  RENDER_PATH, input};
    args.insert(args.end(), arguments.begin(), arguments.end());
    RunOptions options;
    options.folder = folder;
    options.capture = Capture::kApart;
    return RunProgram(args, options);
}

// Told where its mesh and its ramp come from, in a folder of no data files,
// the renderer draws what it draws of the data files in its folder, byte for
// byte: the mesh on its standard input, the ramp read where it is or made of
// the shipped ramp's colours; it says on descriptor 3 that its context took
// the drawing area.
TEST_F(RenderTest, ToldItsSourcesItDrawsThePictureOfTheDataFiles) {
    UseShippedFiles();
    ASSERT_EQ(Render({"files.png", "--yaw", "30", "--pitch", "20"}).status, 0);
    ReadOutput("files.png");
    const std::string told = directory.File("told");
    fs::create_directory(told);
    fs::copy_file(ShippedMeshPath(), told + "/model");
    const struct {
        const char* name;
        std::vector<std::string> ramp;
    } cases[] = {
        {"ramp.png", {"--ramp", ShippedRampPath()}},
        {"bands.png", {"--bands", "#7a3a2e,#e88836,#ffda80"}},  // the shipped ramp's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{c.name, "--yaw", "30", "--pitch", "20", "--stdin-mesh", "model.obj"};
        args.insert(args.end(), c.ramp.begin(), c.ramp.end());
        args.insert(args.end(), {"--ready-fd", "3"});
        const RunResult run = RenderAsMshStartsIt(told, "model", args);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        const Bytes ready = ReadBytes(told + "/ready");
        EXPECT_EQ(std::string(ready.begin(), ready.end()), "\n");
        EXPECT_EQ(ReadBytes(told + "/" + c.name), ReadBytes(directory.File("files.png")));
    }
    EXPECT_FALSE(fs::exists(told + "/cylinder.msh"));
    EXPECT_FALSE(fs::exists(told + "/tex4.dib"));
}

// Its lines name the mesh and the ramp as it was told, in the name it was
// told to speak by, a name's control characters escaped; a drawing area its
// context refuses is said before it says that it is ready, and the rest after.
TEST_F(RenderTest, ToldItsSourcesItNamesThemAsTold) {
    const std::string cut = directory.File("cut.msh");
    const Bytes shipped = ReadBytes(ShippedMeshPath());
    WriteBytes(cut, Bytes(shipped.begin(), shipped.begin() + 100));
    fs::copy_file(ShippedMeshPath(), directory.File("whole.msh"));
    WriteBytes(directory.File("wide.dib"), TooWideRamp());
    WriteBytes(directory.File("bad.dib"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'D', 'I', 'B'});
    const std::vector<std::string> bands{"--bands", "red,green,blue"};
    const struct {
        const char* name;
        const char* input;
        std::string meshName;
        std::vector<std::string> arguments;
        std::string line;
        const char* ready;
    } cases[] = {
        {"mesh cut short", "cut.msh", "my model.obj", bands, "msh: my model.obj: is not a complete mesh file\n", "\n"},
        {"mesh named with controls", "cut.msh", "e\033]0;x\a.obj", bands,
         "msh: e\\x1B]0;x\\x07.obj: is not a complete mesh file\n", "\n"},
        {"ramp missing", "whole.msh", "my model.obj", {"--ramp", "missing.dib"},
         "msh: missing.dib: cannot open it: " + std::string(std::strerror(ENOENT)) + "\n", "\n"},
        {"ramp damaged", "whole.msh", "my model.obj", {"--ramp", "bad.dib"},
         "msh: bad.dib: Unknown DIB file format.\n", "\n"},
        {"ramp too wide", "whole.msh", "my model.obj", {"--ramp", "wide.dib"},
         "msh: wide.dib: OpenGL refuses it as a shading ramp (100000 pixels wide)\n", "\n"},
        {"size beyond the context", "cut.msh", "my model.obj", {"--picture", "100000x400", "--bands", "red,green,blue"},
         "msh: a 100000x400 picture needs a 100000x100000 drawing area, beyond this context, which takes 1x1 to ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--speak-as", "msh", "--stdin-mesh", c.meshName};
        args.insert(args.end(), c.arguments.begin(), c.arguments.end());
        args.insert(args.end(), {"--ready-fd", "3", "--", "-out.png"});
        const RunResult run = RenderAsMshStartsIt(directory.path(), c.input, args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors.substr(0, c.line.size()), c.line);
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        const Bytes ready = ReadBytes(directory.File("ready"));
        EXPECT_EQ(std::string(ready.begin(), ready.end()), c.ready);
        EXPECT_FALSE(fs::exists(directory.File("-out.png")));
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

// A picture is the middle of the square drawing area of its larger side,
// pixel for pixel; where a margin is odd, its extra pixel is to the right or
// at the bottom.
TEST_F(RenderTest, APictureIsTheMiddleOfTheSquareOfItsLargerSide) {
    UseShippedFiles();
    const std::vector<std::string> view{"--yaw", "30", "--pitch", "20"};
    for (const auto& [width, height] : {std::pair{400, 200}, {200, 400}, {401, 200}, {37, 120}, {120, 120}}) {
        const std::string picture = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(picture);
        const int side = std::max(width, height);
        std::vector<std::string> square{"--size", std::to_string(side) + "x" + std::to_string(side)};
        square.insert(square.end(), view.begin(), view.end());
        std::vector<std::string> cut{"--picture", picture};
        cut.insert(cut.end(), view.begin(), view.end());
        const Screenshot middle =
            Cropped(RenderPicture(square, "square.png"), (side - width) / 2, (side - height) / 2, width, height);
        std::string difference;
        EXPECT_TRUE(SamePicture(RenderPicture(cut), middle, 0, &difference)) << difference;
    }
}

// The background goes see-through and nothing else changes: every pixel's
// colour is the opaque picture's, the background's alpha 0, the model's
// (its outline's black and the ramp's bands) 255.
TEST_F(RenderTest, ATransparentBackgroundHasAlpha0AndTheModelIsOpaque) {
    UseShippedFiles();
    const std::vector<std::string> view{"--picture", "300x200", "--yaw", "40", "--pitch", "25"};
    const Screenshot opaque = RenderPicture(view);
    std::vector<std::string> transparent = view;
    transparent.insert(transparent.end(), {"--background", "transparent"});
    transparent.insert(transparent.begin(), "see-through.png");
    const RunResult run = Render(transparent);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    const PngFile png = ReadRgbaOutput("see-through.png");
    std::string difference;
    EXPECT_TRUE(SamePicture(png.picture, opaque, 0, &difference)) << difference;
    ASSERT_EQ(png.alpha.size(), std::size_t(300 * 200));
    std::size_t seeThrough = 0, outline = 0;
    for (int pixel = 0; pixel < 300 * 200; ++pixel) {
        const Pixel colour = opaque.At(pixel % 300, pixel / 300);
        ASSERT_EQ(int(png.alpha[pixel]), IsViewerBackground(colour) ? 0 : 255) << pixel << ": " << Describe(colour);
        seeThrough += png.alpha[pixel] == 0;
        outline += Near(colour, kBlack, 0);
    }
    EXPECT_GT(seeThrough, 0u);
    EXPECT_GT(outline, 0u);
    EXPECT_LT(seeThrough + outline, std::size_t(300 * 200)) << "the shaded model too";
}

// Frame k of a turntable of N is the picture at --yaw YAW + k * 360 / N, pixel
// for pixel (the shipped ramp's colours fit one palette), in a GIF that loops
// for ever, every frame whole and shown 1/12 s (8 hundredths) by default.
TEST_F(RenderTest, TurntableFramesAreThePicturesAtEvenTurns) {
    UseShippedFiles();
    const RunResult run =
        Render({"spin.gif", "--turntable", "6", "--picture", "160x100", "--yaw", "10", "--pitch", "20"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "") << "nothing quantised";
    const GifRead gif = ReadGif("spin.gif");
    EXPECT_EQ(gif.width, 160);
    EXPECT_EQ(gif.height, 100);
    EXPECT_TRUE(gif.loopsForever);
    EXPECT_FALSE(gif.localPalettes);
    ASSERT_EQ(gif.frames.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const GifFrame& frame = gif.frames[std::size_t(k)];
        EXPECT_EQ(frame.delayHundredths, 8);
        EXPECT_EQ(frame.disposal, 1) << "left in place";
        EXPECT_EQ(std::count(frame.seeThrough.begin(), frame.seeThrough.end(), true), 0);
        const Screenshot picture =
            RenderPicture({"--picture", "160x100", "--yaw", std::to_string(10 + 60 * k), "--pitch", "20"});
        std::string difference;
        EXPECT_TRUE(SamePicture(frame.picture, picture, 0, &difference)) << difference;
    }
}

// 1/F s to the nearest hundredth, halves up.
TEST_F(RenderTest, EachFrameShowsItsFrameRatesDelayInHundredths) {
    UseShippedFiles();
    for (const auto& [fps, delay] : {std::pair{1, 100}, {7, 14}, {8, 13}, {12, 8}, {30, 3}, {40, 3}, {50, 2}}) {
        SCOPED_TRACE(std::to_string(fps) + " a second");
        const RunResult run =
            Render({"rate.gif", "--turntable", "2", "--picture", "8x8", "--fps", std::to_string(fps)});
        ASSERT_EQ(run.status, 0) << run.output;
        const GifRead gif = ReadGif("rate.gif");
        ASSERT_EQ(gif.frames.size(), 2u);
        for (const GifFrame& frame : gif.frames) EXPECT_EQ(frame.delayHundredths, delay);
    }
}

// The background is the GIF's transparent colour, shown as the background
// by readers without transparency, and each frame clears it for the next.
TEST_F(RenderTest, ATransparentTurntableSeesThroughItsBackgroundAlone) {
    UseShippedFiles();
    const RunResult run = Render({"clear.gif", "--turntable", "2", "--picture", "120x80", "--pitch", "30",
                                  "--background", "transparent"});
    ASSERT_EQ(run.status, 0) << run.output;
    const GifRead gif = ReadGif("clear.gif");
    ASSERT_EQ(gif.frames.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const GifFrame& frame = gif.frames[std::size_t(k)];
        EXPECT_EQ(frame.disposal, 2) << "cleared to the background";
        EXPECT_EQ(frame.transparentIndex, gif.backgroundIndex) << "which is see-through";
        const Screenshot picture =
            RenderPicture({"--picture", "120x80", "--yaw", std::to_string(180 * k), "--pitch", "30"});
        std::string difference;
        EXPECT_TRUE(SamePicture(frame.picture, picture, 0, &difference)) << difference;
        for (int pixel = 0; pixel < 120 * 80; ++pixel)
            ASSERT_EQ(frame.seeThrough[std::size_t(pixel)], IsViewerBackground(picture.At(pixel % 120, pixel / 120)))
                << pixel;
    }
}

// A ramp of 600 colours, of which the shading reaches the first 360 or so:
// more than one palette holds. The frames are quantised, the run says so in
// one line, and the GIF is whole, its background and outline exact.
TEST_F(RenderTest, AManyColouredRampIsQuantisedAndSaysSo) {
    UseShippedFiles();
    BitmapRecipe recipe;
    recipe.width = 600;
    recipe.height = 1;
    Bytes row;
    for (int texel = 0; texel < recipe.width; ++texel)
        row.insert(row.end(), {std::uint8_t(texel % 256), std::uint8_t(texel / 3), std::uint8_t(255 - texel / 3)});
    recipe.data = Rows({row});
    WriteBytes(directory.File("tex4.dib"), Build(recipe));
    const RunResult run = Render({"many.gif", "--turntable", "3", "--picture", "200x200", "--pitch", "20"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "quillmere_render: many.gif: its frames have more colours than one GIF palette holds (256): they are "
              "quantised\n");
    const GifRead gif = ReadGif("many.gif");
    EXPECT_LE(gif.paletteColours, 256);
    ASSERT_EQ(gif.frames.size(), 3u);
    // The background and the outline keep their own colours.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const Screenshot picture =
            RenderPicture({"--picture", "200x200", "--yaw", std::to_string(120 * k), "--pitch", "20"});
        int kept = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const Pixel drawn = picture.At(x, y), written = gif.frames[std::size_t(k)].picture.At(x, y);
                if (!IsViewerBackground(drawn) && !Near(drawn, kBlack, 0)) continue;
                ++kept;
                ASSERT_TRUE(Near(written, drawn, 0)) << x << ", " << y << ": " << Describe(written);
            }
        EXPECT_LT(kept, 200 * 200) << "the shaded model too";
    }
}

// A write that fails part way (the file size limit, whose signal is
// ignored) leaves the GIF that was there as it was, with nothing beside it.
TEST_F(RenderTest, AFailedGifWriteLeavesTheOldFile) {
    UseShippedFiles();
    WriteBytes(directory.File("old.gif"), Bytes{'o', 'l', 'd'});
    const std::set<std::string> before = Entries();
    RunOptions options;
    options.folder = directory.path();
    options.capture = Capture::kApart;
    options.limits = {{RLIMIT_FSIZE, 16384}};
    options.ignoredSignals = {SIGXFSZ};
    const RunResult run = RunProgram({RENDER_PATH, "old.gif", "--turntable", "40"}, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "quillmere_render: old.gif: cannot write it: " + std::string(std::strerror(EFBIG)) + "\n");
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(ReadBytes(directory.File("old.gif")), (Bytes{'o', 'l', 'd'}));
}

// A signal while the frames are written leaves neither the GIF nor its
// temporary file.
TEST_F(RenderTest, SignalDuringATurntableLeavesNoFile) {
    UseShippedFiles();
    RunOptions options;
    options.folder = directory.path();
    WindowProgram renderer({RENDER_PATH, "out.gif", "--turntable", "3600"}, options);
    const pid_t pid = renderer.ProcessId();
    ASSERT_TRUE(WaitUntil([&] { return HoldsTemporary(pid, "out.gif") || !renderer.Running(); }, 50))
        << renderer.Errors();
    ASSERT_TRUE(renderer.Running()) << renderer.Errors();
    kill(pid, SIGINT);
    EXPECT_EQ(renderer.WaitForExit(30), -SIGINT) << renderer.Errors();
    for (const std::string& name : Entries()) EXPECT_EQ(name.rfind("out.gif", 0), std::string::npos) << name;
}

}  // namespace
