// msh under signals, run as a user runs it: Ctrl+C, a hang-up or a kill
// request at the moment that matters, held there by strace's delay of one
// system call rather than by luck. Nothing is left behind, msh ends by the
// signal, a signal ignored by the caller stays ignored, and no child outlives
// msh.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "byte_files.h"
#include "model_files.h"
#include "msh_run.h"
#include "process_table.h"
#include "temporary_directory.h"
#include "window_program.h"

namespace {

// strace holds each delayed call this long: far longer than the test needs
// to act on what it waits for, however busy the machine.
constexpr const char* kDelay = "4000000";  // microseconds

// A child of the process that runs program (any, when empty), or 0. Read
// from every process's own record of its parent: the parent's list of
// children leaves out those that strace follows. strace forks probes of its
// own before it starts msh, hence the program.
// The children of parent, or those of them that run program.
std::vector<pid_t> ChildrenOf(pid_t parent, const std::string& program = "") {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream status(entry.path() / "status");
        std::string line;
        while (std::getline(status, line) && line.rfind("PPid:", 0) != 0) {
        }
        if (line.empty() || std::stol(line.substr(5)) != parent) continue;
        std::ifstream cmdline(entry.path() / "cmdline");
        std::string argv0;
        std::getline(cmdline, argv0, '\0');
        if (program.empty() || argv0 == program) children.push_back(pid_t(std::stol(name)));
    }
    return children;
}

pid_t ChildOf(pid_t parent, const std::string& program = "") {
    const std::vector<pid_t> children = ChildrenOf(parent, program);
    return children.empty() ? 0 : children.front();
}

// The import of an msh render, a fork of msh's own, or 0. The renderer is
// a fork of msh too until its exec, and the import starts only once the
// renderer, a program of its own by then, is ready.
pid_t RendersImporter(pid_t msh) { return ChildOf(msh, RENDER_PATH) != 0 ? ChildOf(msh, MSH_PATH) : 0; }

bool HasTemporary(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
    return false;
}

std::string Text(const std::string& path) {
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class MshSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(temporary);
        WriteText(directory.File("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    }
    // In the test's folder with a display named that no X server takes here
    // (so that view goes on to the import, but no window opens), and msh's
    // private folder in the test's own.
    RunOptions Options(const std::vector<int>& ignoredSignals = {}) const {
        RunOptions options;
        options.folder = directory.path();
        options.unset = {"WAYLAND_DISPLAY"};
        options.set = {{"TMPDIR", temporary}, {"DISPLAY", ":4095"}};
        options.ignoredSignals = ignoredSignals;
        return options;
    }
    // msh under strace with the given options, started with ignoredSignals
    // ignored.
    std::unique_ptr<WindowProgram> Traced(const std::vector<std::string>& strace, const std::vector<std::string>& msh,
                                          const std::vector<int>& ignoredSignals = {}) {
        std::vector<std::string> args{"strace"};
        args.insert(args.end(), strace.begin(), strace.end());
        args.push_back(MSH_PATH);
        args.insert(args.end(), msh.begin(), msh.end());
        RunOptions options = Options(ignoredSignals);
        options.set.push_back({"ASAN_OPTIONS", "detect_leaks=0"});  // LeakSanitizer can't run under ptrace
        return std::make_unique<WindowProgram>(args, options);
    }
    // msh itself: strace's child.
    pid_t Msh(WindowProgram& strace) {
        pid_t msh = 0;
        EXPECT_TRUE(WaitUntil([&] { return (msh = ChildOf(strace.ProcessId(), MSH_PATH)) != 0; }, 30));
        return msh;
    }

    TemporaryDirectory directory;
    const std::string temporary = directory.File("tmp");
};

// Ctrl+C, a kill request and a hang-up. Each case holds msh for seconds, so
// each is a test of its own, named by the signal.
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// During convert's write (its fsync held back), the temporary goes with the
// signal and OUT keeps what it held; msh ends by that signal.
class MshSignalDuringTheWrite : public MshSignalsTest, public ::testing::WithParamInterface<int> {};

TEST_P(MshSignalDuringTheWrite, LeavesNoTemporary) {
    const int signal = GetParam();
    WriteText(directory.File("out.msh"), "what was there");
    auto strace = Traced({"-o", "/dev/null", "-e", "trace=fsync", "-e", std::string("inject=fsync:delay_enter=") + kDelay},
                         {"convert", "cube.obj", "out.msh"});
    const pid_t msh = Msh(*strace);
    ASSERT_TRUE(WaitUntil([&] { return HasTemporary(directory.path()); }, 30)) << strace->Errors();
    kill(msh, signal);
    EXPECT_EQ(strace->WaitForExit(60), -signal) << strace->Errors();
    EXPECT_FALSE(HasTemporary(directory.path()));
    EXPECT_EQ(Text(directory.File("out.msh")), "what was there");
}

INSTANTIATE_TEST_SUITE_P(Signal, MshSignalDuringTheWrite, ::testing::ValuesIn(kEndingSignals),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// While the importer opens the model (held back), a signal ends it, and msh
// after it, with view's private folder removed.
class MshSignalDuringTheImport : public MshSignalsTest,
                                 public ::testing::WithParamInterface<std::tuple<std::string, int>> {};

TEST_P(MshSignalDuringTheImport, EndsItAndRemovesTheFolder) {
    const auto [command, signal] = GetParam();
    std::vector<std::string> msh{command, "cube.obj"};
    if (msh[0] == "render") msh.push_back("out.png");
    auto strace = Traced({"-f", "-o", "/dev/null", "-P", directory.File("cube.obj"), "-e",
                          std::string("inject=openat:delay_enter=") + kDelay},
                         msh);
    const pid_t parent = Msh(*strace);
    // The importer, a fork of msh's own (render's beside its renderer).
    const bool renders = command == "render";
    const auto importer = [&] { return renders ? RendersImporter(parent) : ChildOf(parent, MSH_PATH); };
    ASSERT_TRUE(WaitUntil([&] { return importer() != 0; }, 30)) << strace->Errors();
    kill(parent, signal);
    EXPECT_EQ(strace->WaitForExit(60), -signal);
    EXPECT_EQ(strace->Errors(), "msh: cube.obj: the import was interrupted\n");
    EXPECT_FALSE(std::filesystem::exists(directory.File("out.png")));
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

INSTANTIATE_TEST_SUITE_P(
    CommandAndSignal, MshSignalDuringTheImport,
    ::testing::Combine(::testing::Values(std::string("view"), std::string("render")),
                       ::testing::ValuesIn(kEndingSignals)),
    [](const ::testing::TestParamInfo<std::tuple<std::string, int>>& info) {
        return std::get<0>(info.param) + "_" + sigabbrev_np(std::get<1>(info.param));
    });

// nohup and background jobs of scripts ignore the hang-up: msh and its
// importer then go on as if none came.
TEST_F(MshSignalsTest, AnIgnoredHangUpStaysIgnored) {
    auto strace = Traced({"-f", "-o", "/dev/null", "-P", directory.File("cube.obj"), "-e",
                          std::string("inject=openat:delay_enter=") + kDelay},
                         {"render", "cube.obj", "out.png"}, {SIGHUP});
    const pid_t msh = Msh(*strace);
    pid_t importer = 0;
    ASSERT_TRUE(WaitUntil([&] { return (importer = RendersImporter(msh)) != 0; }, 30)) << strace->Errors();
    kill(msh, SIGHUP);
    kill(importer, SIGHUP);
    EXPECT_EQ(strace->WaitForExit(60), 0) << strace->Errors();
    EXPECT_TRUE(std::filesystem::exists(directory.File("out.png")));
}

// msh killed outright while its children are still being set up (their
// prctl held back): each child, finding its parent gone, does nothing more.
// Neither the import nor the renderer runs on its own, with no limit and no
// one waiting, and nothing is left beside OUT. Each command a test of its
// own, as above.
struct ChildAtTheFork {
    std::vector<std::string> msh;
    std::size_t children;  // render's import starts only once its renderer is ready
};
void PrintTo(const ChildAtTheFork& c, std::ostream* out) { *out << c.msh[0]; }

class MshDiedAtItsFork : public MshSignalsTest, public ::testing::WithParamInterface<ChildAtTheFork> {};

TEST_P(MshDiedAtItsFork, TheChildDoesNothing) {
    const ChildAtTheFork& c = GetParam();
    const std::string log = directory.File("strace.log");
    auto strace = Traced({"-f", "-o", log, "-e", "trace=prctl,openat,execve", "-e",
                          std::string("inject=prctl:delay_enter=") + kDelay},
                         c.msh);
    const pid_t msh = Msh(*strace);
    std::vector<pid_t> children;
    ASSERT_TRUE(WaitUntil([&] { return (children = ChildrenOf(msh)).size() == c.children; }, 60))
        << strace->Errors();
    kill(msh, SIGKILL);
    ASSERT_TRUE(strace->WaitForExit(60).has_value()) << "a child of msh still runs";
    // Each child's calls after its prctl: none but its exit.
    for (const pid_t child : children) {
        std::istringstream lines(Text(log));
        bool afterPrctl = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(std::to_string(child) + " ", 0) != 0) continue;
            if (line.find("prctl(PR_SET_PDEATHSIG") != std::string::npos) afterPrctl = true;
            const bool work = line.find("openat(") != std::string::npos || line.find("execve(") != std::string::npos;
            if (afterPrctl && work) ADD_FAILURE() << line;
        }
        EXPECT_TRUE(afterPrctl) << Text(log);
    }
    EXPECT_FALSE(std::filesystem::exists(directory.File("out.png")));
    EXPECT_FALSE(std::filesystem::exists(directory.File("out.msh")));
    // OUT's temporary file has no name before it is written, where the file
    // system has such files.
    const int unnamed = open(directory.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (unnamed >= 0) {
        close(unnamed);
        EXPECT_FALSE(HasTemporary(directory.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(Command, MshDiedAtItsFork,
                         ::testing::Values(ChildAtTheFork{{"convert", "cube.obj", "out.msh"}, 1},
                                           ChildAtTheFork{{"render", "cube.obj", "out.png"}, 1}),
                         [](const ::testing::TestParamInfo<ChildAtTheFork>& info) { return info.param.msh[0]; });

// A process group stopped (Ctrl+Z) while the import runs, for longer than
// its time limit, goes on when continued: the limit counts the time the
// import ran, not the time it was stopped.
TEST_F(MshSignalsTest, AStoppedGroupSpendsNoneOfTheTimeLimit) {
    WriteBytes(directory.File("grid.stl"), CubeAsBinaryStl(Grid(130)));  // about 200 thousand triangles
    WindowProgram msh({MSH_PATH, "render", "grid.stl", "out.png", "--time-limit", "5"}, Options());
    ASSERT_TRUE(WaitUntil([&] { return RendersImporter(msh.ProcessId()) != 0; }, 60)) << msh.Errors();
    kill(-msh.ProcessId(), SIGSTOP);
    const bool importInFlight = msh.Output().find(" triangles") == std::string::npos;
    // The stop itself must outlast the limit: that is what is tested.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    kill(-msh.ProcessId(), SIGCONT);
    EXPECT_EQ(msh.WaitForExit(120), 0) << msh.Errors();
    EXPECT_TRUE(std::filesystem::exists(directory.File("out.png")));
    EXPECT_TRUE(importInFlight) << "the import had ended before the stop: " << msh.Output();
}

// This process's start time, the 22nd field of its /proc stat.
std::string OwnStartTime() {
    std::istringstream fields(Text("/proc/self/stat").substr(Text("/proc/self/stat").rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) fields >> field;
    return field;
}

// msh view killed outright (kill -9) mid-import leaves its private folder;
// the next msh view removes it, and with it only the folders of msh
// processes of this machine that have ended: not a live one's, not another
// host's, not another user's, not through a link. (The next one's model
// fails before it would open a window: the folders are made before.)
TEST_F(MshSignalsTest, AKilledMshsFolderGoesWithTheNextMsh) {
    auto strace = Traced({"-f", "-o", "/dev/null", "-P", directory.File("cube.obj"), "-e",
                          std::string("inject=openat:delay_enter=") + kDelay},
                         {"view", "cube.obj"});
    const pid_t killed = Msh(*strace);
    ASSERT_TRUE(WaitUntil([&] { return ChildOf(killed, MSH_PATH) != 0; }, 30)) << strace->Errors();
    kill(killed, SIGKILL);
    ASSERT_TRUE(strace->WaitForExit(60).has_value());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(temporary)) left.push_back(entry.path().filename());
    ASSERT_EQ(left.size(), 1u) << "the killed msh's folder";

    // Marked as msh marks its folders: this boot, the pid namespace, the pid,
    // its start time.
    const std::string mark = "quillmere-model-" + MshMarkOfThisMachine();
    const std::string self = std::to_string(getpid());
    const std::string live = mark + self + "-" + OwnStartTime() + "-aaaaaa";
    const std::string reused = mark + self + "-1-bbbbbb";  // this pid, another start
    const std::string ended = mark + "999999999-5-eeeeee";
    const std::string others = mark + "999999999-5-cccccc";
    const std::string linked = mark + "999999999-5-dddddd";
    // Another host's, or another boot's of this disk, on the same first pid
    // namespace, and one that names no boot: their pids are not this
    // machine's to judge.
    const std::string space = mark.substr(mark.find('-', std::strlen("quillmere-model-")) + 1);
    const std::string foreign = "quillmere-model-0123456789abcdef0123456789abcdef-" + space + "999999999-5-ffffff";
    const std::string unbooted = "quillmere-model-" + space + "999999999-5-gggggg";
    for (const std::string& folder : {live, reused, ended, others, foreign, unbooted}) {
        std::filesystem::create_directory(temporary + "/" + folder);
        WriteText(temporary + "/" + folder + "/tex4.dib", "ramp");
    }
    ASSERT_EQ(chown((temporary + "/" + others).c_str(), 65534, 65534), 0) << "nobody's";
    std::filesystem::create_directory(directory.File("kept"));
    WriteText(directory.File("kept/tex4.dib"), "kept");
    std::filesystem::create_directory_symlink(directory.File("kept"), temporary + "/" + linked);

    WriteText(directory.File("points.obj"), "v 0 0 0\nv 1 0 0\n");
    RunOptions next = Options();
    next.capture = Capture::kApart;
    const RunResult viewed = RunMsh({"view", "points.obj"}, next);
    EXPECT_EQ(viewed.status, 1);
    EXPECT_EQ(viewed.errors, "msh: points.obj: it holds no triangles\n");
    std::set<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(temporary)) after.insert(entry.path().filename());
    EXPECT_EQ(after, (std::set<std::string>{live, others, linked, foreign, unbooted}));
    EXPECT_EQ(Text(directory.File("kept/tex4.dib")), "kept");
    EXPECT_EQ(Text(temporary + "/" + foreign + "/tex4.dib"), "ramp");
    EXPECT_EQ(Text(temporary + "/" + unbooted + "/tex4.dib"), "ramp");
}

// A reader of msh's output that goes away (msh render ... | true) ends
// nothing early: the picture is made and the private folder goes.
TEST_F(MshSignalsTest, AReaderThatGoesAwayLeavesNothingBehind) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"render", "cube.obj", "out.png"}, {"convert", "cube.obj", "out.msh"}}) {
        SCOPED_TRACE(command[0]);
        RunOptions options = Options();
        options.capture = Capture::kGoneReader;
        RunMsh(command, options);
        EXPECT_TRUE(std::filesystem::is_empty(temporary));
        EXPECT_FALSE(HasTemporary(directory.path()));
        EXPECT_TRUE(std::filesystem::exists(directory.File(command.back())));
    }
}

// A renderer ended by a signal msh did not send (here SIGKILL while it works
// on a large picture, as the out-of-memory killer would; a sanitizer would
// report a SIGSEGV itself) is a failed render said in one line, not a
// silent 137.
TEST_F(MshSignalsTest, ARendererThatCrashesIsSaidInOneLine) {
    WindowProgram msh({MSH_PATH, "render", "cube.obj", "out.png", "--size", "8000x8000"}, Options());
    pid_t renderer = 0;
    ASSERT_TRUE(WaitUntil([&] { return (renderer = ChildOf(msh.ProcessId(), RENDER_PATH)) != 0; }, 60));
    kill(renderer, SIGKILL);
    EXPECT_EQ(msh.WaitForExit(60), 1);
    EXPECT_EQ(msh.Errors(), "msh: the renderer (quillmere_render) ended by signal 9 (Killed)\n");
    EXPECT_FALSE(std::filesystem::exists(directory.File("out.png")));
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

// A signal while the renderer draws, once the import has ended, reaches the
// renderer too: both end, msh by that signal, and no picture is left.
TEST_F(MshSignalsTest, ASignalWhileTheRendererDrawsEndsIt) {
    WindowProgram msh({MSH_PATH, "render", "cube.obj", "out.png", "--size", "8000x8000"}, Options());
    ASSERT_TRUE(WaitUntil([&] { return msh.Output().find("read 12 triangles") != std::string::npos; }, 60))
        << msh.Errors();
    ASSERT_NE(ChildOf(msh.ProcessId(), RENDER_PATH), 0) << "the renderer draws";
    kill(msh.ProcessId(), SIGTERM);
    EXPECT_EQ(msh.WaitForExit(60), -SIGTERM) << msh.Errors();
    EXPECT_FALSE(std::filesystem::exists(directory.File("out.png")));
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

// msh killed outright while the renderer works, with the renderer's death
// signal ignored since the start (trap '' TERM): the renderer goes too, and
// writes no picture for no one.
TEST_F(MshSignalsTest, ARendererDiesWithMshEvenWhenTermIsIgnored) {
    WindowProgram msh({MSH_PATH, "render", "cube.obj", "out.png", "--size", "8000x8000"}, Options({SIGTERM}));
    pid_t renderer = 0;
    ASSERT_TRUE(WaitUntil([&] { return (renderer = ChildOf(msh.ProcessId(), RENDER_PATH)) != 0; }, 60));
    kill(msh.ProcessId(), SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return kill(renderer, 0) != 0; }, 60));
    EXPECT_FALSE(std::filesystem::exists(directory.File("out.png")));
}

}  // namespace
