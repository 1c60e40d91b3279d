// msh view, started as a user starts it under X: the converted model in the
// viewer (the shipped one when none is given), the viewer's exit status, no
// temporary folder left behind, and a failure that no terminal shows said
// on the desktop too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "byte_files.h"
#include "model_files.h"
#include "picture_compare.h"
#include "program_run.h"
#include "temporary_directory.h"
#include "viewer_background.h"
#include "window_program.h"

namespace {

class ModelViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no X display";
        std::filesystem::create_directory(temporary);
        WriteText(directory.File("cube.obj"), CubeAsObj(Cube({5, 5, 5}, 3), false));
        // TMPDIR points msh's private folder into the test's own.
        RunOptions options;
        options.folder = directory.path();
        options.set = {{"TMPDIR", temporary}};
        msh = std::make_unique<WindowProgram>(std::vector<std::string>{MSH_PATH, "view", directory.File("cube.obj")},
                                              options);
        window = msh->FindWindow("Quillmere");
        ASSERT_NE(window, 0u) << msh->Output() << msh->Errors();
    }
    bool TemporaryFolderGone() const { return std::filesystem::is_empty(temporary); }

    FailurePictures pictures;
    TemporaryDirectory directory;
    const std::string temporary = directory.File("tmp");
    std::unique_ptr<WindowProgram> msh;
    unsigned long window = 0;
};

TEST_F(ModelViewTest, ShowsTheFittedModelAndEndsWithTheViewer) {
    // The fitted cube fills the middle of the window; the shipped ramp
    // colours its front face with the highlight band, not the background.
    const Screenshot shot = WaitForScreenshot(window, [](const Screenshot& s) {
        return IsViewerBackground(s.At(0, 0)) && !IsViewerBackground(s.At(200, 200));
    });
    pictures.Keep("shown", shot);
    ASSERT_GT(shot.width, 0);
    EXPECT_FALSE(IsViewerBackground(shot.At(200, 200))) << Describe(shot.At(200, 200));
    EXPECT_FALSE(TemporaryFolderGone()) << "the model and the ramp are there while the viewer runs";
    CloseThroughWindowSystem(window);
    EXPECT_EQ(msh->WaitForExit(), 0) << msh->Errors();
    // The summary names the user's model, not msh's scratch file.
    EXPECT_NE(msh->Output().find("cube.obj: read 12 triangles ("), std::string::npos) << msh->Output();
    EXPECT_EQ(msh->Output().find("cylinder.msh"), std::string::npos) << msh->Output();
    EXPECT_TRUE(TemporaryFolderGone());
}

// Ctrl+C reaches msh and, through it, the viewer: both end, the folder goes,
// and msh ends by the signal, as a shell loop expects.
TEST_F(ModelViewTest, AnInterruptEndsTheViewerAndRemovesTheFolder) {
    msh->Signal(SIGINT);
    EXPECT_EQ(msh->WaitForExit(), -SIGINT) << msh->Errors();
    EXPECT_TRUE(TemporaryFolderGone());
}

// A display that no X server takes here: named, but not there.
constexpr char kDeadDisplay[] = ":4095";

// Without a display msh says so itself before it converts anything (the
// model here is not even there), and names what makes a picture without
// one; either variable is enough for it to start the viewer.
TEST(ModelView, WithNoDisplayNamedMshSaysSoAndConvertsNothing) {
    const std::string noDisplay = "msh: view needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set); msh render "
                                  "IN OUT.png makes a picture without one\n";
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> set;
        std::vector<std::string> unset;
        bool mshSays;
    } cases[] = {
        {"neither", {}, {"DISPLAY", "WAYLAND_DISPLAY"}, true},
        {"both empty", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, {}, true},
        {"Wayland's alone", {{"WAYLAND_DISPLAY", "wayland-4095"}}, {"DISPLAY"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        const std::string temporary = directory.File("tmp");
        std::filesystem::create_directory(temporary);
        const std::string model = directory.File("cube.obj");
        RunOptions options;
        options.set = c.set;
        options.set.push_back({"TMPDIR", temporary});
        options.unset = c.unset;
        options.capture = Capture::kApart;
        if (c.mshSays) {
            const RunResult result = RunProgram({MSH_PATH, "view", directory.File("missing.obj")}, options);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.errors, noDisplay);
            EXPECT_EQ(result.output, "");
            EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "no private folder was made";
        } else {
            // Past msh's check, the viewer finds no X display: its own line.
            WriteText(model, CubeAsObj(Cube({5, 5, 5}, 3), false));
            const RunResult result = RunProgram({MSH_PATH, "view", model}, options);
            EXPECT_EQ(result.status, 1);
            EXPECT_NE(result.errors.find("failed to open display"), std::string::npos) << result.errors;
        }
    }
}

// A viewer that ends before it reads the model (here for want of the
// display named) ends msh at once, in the viewer's own words, even with a
// model larger than the pipe to the viewer holds: nothing of msh's keeps
// that pipe open.
TEST(ModelView, AViewerThatEndsBeforeReadingEndsMshAtOnce) {
    TemporaryDirectory directory;
    const std::string model = directory.File("grid.stl");
    WriteBytes(model, CubeAsBinaryStl(Grid(100)));
    RunOptions options;
    options.set = {{"DISPLAY", kDeadDisplay}};
    options.unset = {"WAYLAND_DISPLAY"};
    options.set.push_back({"TMPDIR", directory.path()});
    options.capture = Capture::kApart;
    const RunResult result = RunProgram({MSH_PATH, "view", model, "--time-limit", "60"}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("failed to open display"), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("msh:"), std::string::npos) << result.errors;
}

// A model that fails opens no window: the viewer starts only once the model
// is read well, and msh alone says what went wrong.
TEST(ModelView, AModelThatFailsStartsNoViewer) {
    TemporaryDirectory directory;
    const std::string model = directory.File("empty.obj");
    WriteText(model, "# a point and no faces\nv 0 0 0\n");
    const std::string log = directory.File("strace.log");
    RunOptions options;
    options.set = {{"TMPDIR", directory.path()}, {"ASAN_OPTIONS", "detect_leaks=0"}};  // no LeakSanitizer under ptrace
    options.capture = Capture::kApart;
    const RunResult result =
        RunProgram({"strace", "-f", "-o", log, "-e", "trace=execve", MSH_PATH, "view", model}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "msh: " + model + ": it holds no triangles\n");
    const Bytes traced = ReadBytes(log);
    const std::string calls(traced.begin(), traced.end());
    // msh itself, and notify-send for the failure (standard error is no
    // terminal here), but no viewer.
    EXPECT_NE(calls.find("execve(\"" MSH_PATH "\""), std::string::npos) << calls;
    EXPECT_EQ(calls.find("/quillmere\""), std::string::npos) << "the viewer started:\n" << calls;
}

// Started from the menu, with no file: the shipped cylinder.
TEST(ModelView, WithNoModelShowsTheShippedCylinder) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    TemporaryDirectory directory;
    RunOptions options;
    options.set = {{"TMPDIR", directory.path()}};
    WindowProgram msh({MSH_PATH, "view"}, options);
    const unsigned long window = msh.FindWindow("Quillmere");
    ASSERT_NE(window, 0u) << msh.Output() << msh.Errors();
    const Screenshot shot = WaitForScreenshot(window, [](const Screenshot& s) {
        return IsViewerBackground(s.At(0, 0)) && !IsViewerBackground(s.At(200, 200));
    });
    FailurePictures pictures;
    pictures.Keep("shipped", shot);
    ASSERT_GT(shot.width, 0);
    EXPECT_FALSE(IsViewerBackground(shot.At(200, 200))) << Describe(shot.At(200, 200));
    CloseThroughWindowSystem(window);
    EXPECT_EQ(msh.WaitForExit(), 0) << msh.Errors();
    const std::string shipped = std::filesystem::path(QUILLMERE_RUN_DIR "/cylinder.msh").lexically_normal().string();
    EXPECT_NE(msh.Output().find(shipped + ": copied 288 triangles"), std::string::npos) << msh.Output();
}

// notify-send stands in here for the desktop's: the real one needs a
// session bus, which a test may not have. It writes what it is given.
class DesktopNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string fake = directory.File("notify-send");
        WriteText(fake, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + notified + "'\n");
        std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
        // A display named, so that msh goes on to the model.
        options.set = {{"PATH", directory.path() + ":" + std::getenv("PATH")},
                       {"TMPDIR", directory.path()},
                       {"DISPLAY", kDeadDisplay}};
        options.unset = {"WAYLAND_DISPLAY"};
        options.capture = Capture::kApart;
    }
    std::string Notified() const {
        if (!std::filesystem::exists(notified)) return "";
        return ReadText(notified);
    }

    TemporaryDirectory directory;
    const std::string notified = directory.File("notified.txt");
    RunOptions options;
};

// Standard error that is no terminal (here a pipe; from a menu, a log):
// msh's line goes to the desktop too, naming the model, whose name the
// notification's markup shows as it is.
TEST_F(DesktopNoticeTest, AFailureWithNoTerminalIsNotified) {
    const std::string model = directory.File("missing <b>&.stl");
    const std::string shown = directory.File("missing &lt;b&gt;&amp;.stl");
    const RunResult result = RunProgram({MSH_PATH, "view", model}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "msh: " + model + ": cannot open it: No such file or directory\n");
    EXPECT_EQ(Notified(), "--app-name=Quillmere\n--icon=quillmere\n--\nQuillmere cannot show " + model + "\n" + shown +
                              ": cannot open it: No such file or directory\n");
}

// So is msh's own line for a missing display, which it says before it
// looks at the model.
TEST_F(DesktopNoticeTest, NoDisplayWithNoTerminalIsNotified) {
    const std::string model = directory.File("cube.obj");
    options.set.pop_back();
    options.unset.push_back("DISPLAY");
    const RunResult result = RunProgram({MSH_PATH, "view", model}, options);
    EXPECT_EQ(result.status, 1);
    const std::string said = "view needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set); msh render IN "
                             "OUT.png makes a picture without one";
    EXPECT_EQ(result.errors, "msh: " + said + "\n");
    EXPECT_EQ(Notified(), "--app-name=Quillmere\n--icon=quillmere\n--\nQuillmere cannot show " + model + "\n" + said +
                              "\n");
}

// On a terminal the line is seen where it is said: no notification. msh
// waits for notify-send, so by its end one would be there.
TEST_F(DesktopNoticeTest, OnATerminalNothingIsNotified) {
    const std::string model = directory.File("missing.stl");
    const RunResult result =
        RunProgram({"script", "--quiet", "--return", "--command",
                    "'" + std::string(MSH_PATH) + "' view '" + model + "'", "/dev/null"},  // paths may hold spaces
                   options);
    EXPECT_EQ(result.status, 1) << result.output << result.errors;
    EXPECT_NE(result.output.find(model + ": cannot open it"), std::string::npos) << result.output;
    EXPECT_EQ(Notified(), "");
}

}  // namespace
