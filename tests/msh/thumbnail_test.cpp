// msh thumbnail, run as a file manager runs it: the picture of a model by
// its pixels, the limits that keep a file manager moving, and the bad
// command lines refused before any work.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "byte_files.h"
#include "model_files.h"
#include "msh_run.h"
#include "thumbnail_picture.h"
#include "temporary_directory.h"
#include "wait_until.h"

namespace {

class ThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(temporary); }
    RunResult Msh(const std::vector<std::string>& args) const {
        RunOptions options;
        options.unset = {"DISPLAY"};
        options.set = {{"TMPDIR", temporary}};
        options.capture = Capture::kApart;
        return RunMsh(args, options);
    }
    bool NothingLeftInTemporary() const { return std::filesystem::is_empty(temporary); }
    // The thumbnail at size of a box written as the binary STL name.
    ThumbnailPicture ThumbnailOfBox(const std::string& name, const CubeModel& box, int size) {
        WriteBytes(directory.File(name), CubeAsBinaryStl(box));
        const std::string out = directory.File(name + ".png");
        const RunResult made = Msh({"thumbnail", directory.File(name), out, std::to_string(size)});
        EXPECT_EQ(made.status, 0) << made.errors;
        return ReadThumbnail(out, pictures);
    }

    FailurePictures pictures;
    TemporaryDirectory directory;
    const std::string temporary = directory.File("tmp");
};

// A box standing along +z in an STL file (which declares no up axis)
// stands in the thumbnail: SIZE by SIZE, see-through around it, drawn in
// the shipped bands with its outline.
TEST_F(ThumbnailTest, AZUpBoxStandsOnATransparentSquare) {
    const ThumbnailPicture thumbnail = ThumbnailOfBox("tall.stl", Box({0, 0, 0}, {1, 1, 3}), 96);
    ExpectThumbnailOf(thumbnail, 96);
    EXPECT_GT(thumbnail.Height(), thumbnail.Width() * 4 / 3) << thumbnail.Describe();
    EXPECT_TRUE(NothingLeftInTemporary());
}

// Seen from above: a flat slab's top (the middle band) shows, its lit
// front sides (the bright band) below it; seen from below they would be
// above it.
TEST_F(ThumbnailTest, AFlatSlabIsSeenFromAbove) {
    const ThumbnailPicture thumbnail = ThumbnailOfBox("slab.stl", Box({0, 0, 0}, {3, 3, 0.3f}), 128);
    ExpectThumbnailOf(thumbnail, 128);
    EXPECT_GT(thumbnail.MeanRowOf(kThumbnailBright), thumbnail.MeanRowOf(kThumbnailMiddle) + 10)
        << thumbnail.Describe();
}

// Refused, each with one line and status 2 before any work: no OUT.
TEST_F(ThumbnailTest, BadCommandLinesAreRefused) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    const std::string in = directory.File("cube.obj"), out = directory.File("out.png");
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{in, out, "0"}, "SIZE takes a whole number of pixels from 1 to 4096, not '0'"},
        {{in, out, "4097"}, "not '4097'"},
        {{in, out, "-5"}, "unknown option '-5'"},
        {{in, out, "64x64"}, "not '64x64'"},
        {{in, out, "12.5"}, "not '12.5'"},
        {{in, out, ""}, "not ''"},
        {{in, out}, "SIZE is missing"},
        {{in}, "OUT is missing"},
        {{}, "IN is missing"},
        {{in, out, "64", "more"}, "unexpected argument 'more'"},
        {{in, directory.File("out.jpg"), "64"}, "must end in .png"},
        {{in, out, "64", "--yaw", "10"}, "unknown option '--yaw'"},
        {{in, in, "64"}, "must end in .png"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"thumbnail"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(Joined(args));
        const RunResult refused = Msh(args);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.errors.find(c.said), std::string::npos) << refused.errors;
        EXPECT_EQ(std::count(refused.errors.begin(), refused.errors.end(), '\n'), 1) << refused.errors;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_FALSE(std::filesystem::exists(directory.File("out.jpg")));
    }
}

// A file over 256 MiB is refused before it is read (a sparse one, which
// the importer would take its whole time limit over); one that fails to
// import leaves no OUT; both exit 1 so that the file manager moves on.
TEST_F(ThumbnailTest, ARefusedOrFailedModelLeavesNoPicture) {
    const std::string large = directory.File("large.stl");
    {
        std::ofstream file(large, std::ios::binary);
        file << "solid large\n";
    }
    std::filesystem::resize_file(large, (std::uintmax_t(256) << 20) + 1);
    WriteText(directory.File("broken.stl"), "solid broken\nfacet normal 0 0 1\nouter loop\nvertex 0 0\n");
    WriteText(directory.File("points.obj"), "v 0 0 0\nv 1 0 0\n");
    const struct {
        const char* name;
        const char* said;
    } cases[] = {
        {"large.stl", "large.stl: is over 256 MiB: no thumbnail"},
        {"broken.stl", "broken.stl: "},
        {"points.obj", "points.obj: it holds no triangles"},
        {"missing.stl", "missing.stl: cannot open it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = directory.File(std::string(c.name) + ".png");
        const RunResult failed = Msh({"thumbnail", directory.File(c.name), out, "64"});
        EXPECT_EQ(failed.status, 1);
        EXPECT_NE(failed.errors.find(c.said), std::string::npos) << failed.errors;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(NothingLeftInTemporary());
    }
}

// The renderer is stopped 20 s after its start, wherever it hangs: here
// strace holds it 25 s past its alarm, in its exec or in the PNG's sync
// (its temporary then named beside OUT), and with the alarm's signal
// ignored by the caller too. msh says so and fails, and nothing is left
// beside the model: no OUT, no temporary.
struct HeldRenderer {
    const char* name;
    std::vector<std::string> strace;  // what strace holds, and where
    std::vector<int> ignoredSignals;
};

class ThumbnailRendererHeld : public ThumbnailTest, public ::testing::WithParamInterface<HeldRenderer> {};

TEST_P(ThumbnailRendererHeld, IsStoppedAndLeavesNothing) {
    const HeldRenderer& c = GetParam();
    const std::string folder = directory.File("models");
    std::filesystem::create_directory(folder);
    WriteBytes(folder + "/cube.stl", CubeAsBinaryStl(Cube({0, 0, 0}, 1)));
    const std::string out = folder + "/cube.png";
    RunOptions options;
    options.unset = {"DISPLAY"};
    options.set = {{"TMPDIR", temporary}, {"ASAN_OPTIONS", "detect_leaks=0"}};  // no LeakSanitizer under ptrace
    options.ignoredSignals = c.ignoredSignals;
    options.capture = Capture::kApart;
    std::vector<std::string> args{"strace", "-f", "-o", directory.File("strace.log")};
    args.insert(args.end(), c.strace.begin(), c.strace.end());
    args.insert(args.end(), {MSH_PATH, "thumbnail", folder + "/cube.stl", out, "64"});
    const RunResult held = RunProgram(args, options);
    EXPECT_EQ(held.status, 1) << held.errors;
    EXPECT_NE(held.errors.find("msh: the renderer (quillmere_render) ran for over 20 s: stopped\n"),
              std::string::npos)
        << held.errors;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"cube.stl"});
    EXPECT_TRUE(NothingLeftInTemporary());
}

const std::vector<std::string> kInItsExec{"-P", RENDER_PATH, "-e", "trace=execve", "-e",
                                          "inject=execve:delay_exit=25000000"};
const HeldRenderer kHeldRenderers[] = {
    {"InItsExec", kInItsExec, {}},
    {"InItsSync", {"-e", "trace=fsync", "-e", "inject=fsync:delay_enter=25000000"}, {}},
    {"WithTheAlarmIgnored", kInItsExec, {SIGALRM}},
};
INSTANTIATE_TEST_SUITE_P(Renderer, ThumbnailRendererHeld, ::testing::ValuesIn(kHeldRenderers),
                         [](const ::testing::TestParamInfo<HeldRenderer>& info) { return info.param.name; });

// msh copied into a layout of the build's own, whose renderer is a shell
// script that does what script says, then runs the real renderer: msh finds
// its renderer from its own path. Returns the copy of msh.
std::string MshWithRendererScript(const TemporaryDirectory& directory, const std::string& script) {
    std::filesystem::create_directories(directory.File("layout/msh"));
    std::filesystem::create_directories(directory.File("layout/run"));
    const std::string msh = directory.File("layout/msh/msh"), renderer = directory.File("layout/run/quillmere_render");
    std::filesystem::copy_file(MSH_PATH, msh);
    std::filesystem::copy_file(std::filesystem::path(RENDER_PATH).parent_path() / "tex4.dib",
                               directory.File("layout/run/tex4.dib"));
    WriteText(renderer, "#!/bin/sh\n" + script + "exec '" RENDER_PATH "' \"$@\"\n");
    std::filesystem::permissions(renderer, std::filesystem::perms::owner_all);
    return msh;
}

// A renderer stopped from outside (SIGSTOP) holds its alarm's signal
// pending: msh still ends it a margin after its limit, says the same line
// and leaves nothing behind, the renderer gone too. The renderer stops
// itself as it starts, so that it is stopped whatever the machine's pace.
TEST_F(ThumbnailTest, AStoppedRendererIsEndedAfterItsLimit) {
    const std::string msh = MshWithRendererScript(directory, "kill -STOP $$\n");
    const std::string folder = directory.File("models");
    std::filesystem::create_directory(folder);
    WriteBytes(folder + "/cube.stl", CubeAsBinaryStl(Cube({0, 0, 0}, 1)));
    const std::string said = directory.File("said.txt");
    const int errors = open(said.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(errors, 0);
    RunOptions options;
    options.unset = {"DISPLAY"};
    options.set = {{"TMPDIR", temporary}};
    const auto started = std::chrono::steady_clock::now();
    const pid_t running = StartProgram({msh, "thumbnail", folder + "/cube.stl", folder + "/cube.png", "512"}, options,
                                       errors, errors);
    close(errors);
    int status = 0;
    bool ended = false;
    // However this ends, no stopped process is left to hold the suite.
    struct Cleanup {
        const pid_t& msh;
        const bool& ended;
        ~Cleanup() {
            if (ended) return;
            kill(-msh, SIGKILL);
            waitpid(msh, nullptr, 0);
        }
    } cleanup{running, ended};
    ended = WaitUntil([&] { return waitpid(running, &status, WNOHANG) == running; }, 20 + 2 + 20);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(ended) << "msh still runs " << seconds << " s after its start, its renderer stopped";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_GE(seconds, 20);
    EXPECT_EQ(ReadText(said), "msh: the renderer (quillmere_render) ran for over 20 s: stopped\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"cube.stl"});
    EXPECT_TRUE(NothingLeftInTemporary());
    // msh reaped its renderer: no child of its group is left.
    EXPECT_EQ(kill(-running, 0), -1) << "a process of msh's group is left";
}

// A renderer that says more than a pipe holds before it is ready (Mesa's
// debug output can) goes on while msh waits for its word: every byte of it
// reaches msh's standard error unchanged, and the picture is made.
TEST_F(ThumbnailTest, ARendererThatSaysMuchBeforeItIsReadyGoesOn) {
    // 200 KiB said by the shell itself, which the renderer's alarm ends if it is held.
    const std::string msh = MshWithRendererScript(
        directory, "line=0\nwhile [ $line -lt 200 ]; do printf '%1024s' w >&2; line=$((line + 1)); done\n");
    std::string words;
    for (int line = 0; line < 200; ++line) words += std::string(1023, ' ') + "w";
    WriteBytes(directory.File("cube.stl"), CubeAsBinaryStl(Cube({0, 0, 0}, 1)));
    const std::string out = directory.File("cube.png");
    RunOptions options;
    options.unset = {"DISPLAY"};
    options.set = {{"TMPDIR", temporary}};
    options.capture = Capture::kApart;
    const RunResult made = RunProgram({msh, "thumbnail", directory.File("cube.stl"), out, "64"}, options);
    EXPECT_EQ(made.status, 0) << made.errors.substr(words.size());
    EXPECT_EQ(made.errors.substr(0, words.size()), words);
    ExpectThumbnailOf(ReadThumbnail(out, pictures), 64);
}

}  // namespace
