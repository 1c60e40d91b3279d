// msh view --bands, started as a user starts it under X: the window shows
// the model in the three colours, the same picture as msh render draws.
#include <gtest/gtest.h>

#include <filesystem>

#include "model_files.h"
#include "msh_run.h"
#include "picture_compare.h"
#include "png_reader.h"
#include "program_run.h"
#include "temporary_directory.h"
#include "viewer_background.h"
#include "window_program.h"

namespace {

// The two contexts' framebuffers may round the clear colour differently
// (0.3 * 255 is 76.5): 1 a channel.
constexpr int kTolerance = 1;

bool Shows(const Screenshot& shot, Pixel colour) {
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (Near(shot.At(x, y), colour, 0)) return true;
    return false;
}

TEST(BandedView, TheWindowShowsTheBandsColoursAsRenderDrawsThem) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    FailurePictures pictures;
    TemporaryDirectory directory;
    const std::string model = directory.File("sphere.obj");
    // Off the axis of the view, so that all three bands show (banded_render_test).
    WriteText(model, CubeAsObj(Sphere({1.5f, 1.2f, 0}, 1.0f, 32), false));
    const std::vector<std::string> bands{"--no-fit", "--bands", "red,#00ff00,blue"};

    std::vector<std::string> render{"render", model, directory.File("rendered.png")};
    render.insert(render.end(), bands.begin(), bands.end());
    const RunResult rendered = RunMsh(render);
    ASSERT_EQ(rendered.status, 0) << rendered.output;
    PngFile png;
    ASSERT_TRUE(ReadPngFile(directory.File("rendered.png"), png));
    pictures.Keep("rendered", png.picture);
    for (Pixel band : {Pixel{255, 0, 0}, Pixel{0, 255, 0}, Pixel{0, 0, 255}})
        ASSERT_TRUE(Shows(png.picture, band)) << Describe(band);

    std::vector<std::string> view{MSH_PATH, "view", model};
    view.insert(view.end(), bands.begin(), bands.end());
    RunOptions options;
    options.set = {{"TMPDIR", directory.path()}};
    WindowProgram msh(view, options);
    const unsigned long window = msh.FindWindow("Quillmere");
    ASSERT_NE(window, 0u) << msh.Output() << msh.Errors();
    const Screenshot shown = WaitForScreenshot(
        window, [&](const Screenshot& s) { return SamePicture(png.picture, s, kTolerance, nullptr); });
    pictures.Keep("shown", shown);
    std::string difference;
    EXPECT_TRUE(SamePicture(png.picture, shown, kTolerance, &difference)) << difference;
    for (Pixel band : {Pixel{255, 0, 0}, Pixel{0, 255, 0}, Pixel{0, 0, 255}})
        EXPECT_TRUE(Shows(shown, band)) << "exactly " << Describe(band);
    CloseThroughWindowSystem(window);
    EXPECT_EQ(msh.WaitForExit(), 0) << msh.Errors();
}

}  // namespace
