// msh view, started as a user starts it under X: the converted model in the
// viewer, the viewer's exit status, and no temporary folder left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>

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

// A viewer that ends before it reads the model (here for want of a display)
// ends msh at once, in the viewer's own words, even with a model larger than
// the pipe to the viewer holds: nothing of msh's keeps that pipe open.
TEST(ModelView, AViewerThatEndsBeforeReadingEndsMshAtOnce) {
    TemporaryDirectory directory;
    const std::string model = directory.File("grid.stl");
    WriteBytes(model, CubeAsBinaryStl(Grid(100)));
    RunOptions options;
    options.unset = {"DISPLAY"};
    options.set = {{"TMPDIR", directory.path()}};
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
    std::size_t started = 0;
    for (std::size_t at = 0; (at = calls.find("execve(", at)) != std::string::npos; ++at) ++started;
    EXPECT_EQ(started, 1u) << "msh itself, and no viewer:\n" << calls;
}

}  // namespace
