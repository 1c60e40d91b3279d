// msh view, started as a user starts it under X: the converted model in the
// viewer, the viewer's exit status, and no temporary folder left behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "model_files.h"
#include "picture_compare.h"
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

}  // namespace
