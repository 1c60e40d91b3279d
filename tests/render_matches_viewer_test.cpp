// The headless renderer's picture against the real viewer's under X after
// the arrow keys that reach the same view angles.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "picture_compare.h"
#include "png_reader.h"
#include "program_run.h"
#include "viewer_background.h"
#include "window_program.h"

namespace {

namespace fs = std::filesystem;

// The two contexts' framebuffers may round the clear colour differently
// (0.3 * 255 is 76.5): 1 a channel.
constexpr int kTolerance = 1;

TEST(RenderMatchesViewer, SamePixelsAsTheViewerAfterTheKeysForTheSameAngles) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    TemporaryDirectory directory;
    fs::copy_file(ShippedMeshPath(), directory.File("cylinder.msh"));
    fs::copy_file(ShippedRampPath(), directory.File("tex4.dib"));
    // Tilted, the cylinder looks different under every turn: a renderer that
    // swapped or dropped an angle would not match.
    const struct {
        const char* keys;
        const char* yaw;
        const char* pitch;
    } cases[] = {
        {"", "0", "0"},
        {"Right Right Right Down Down", "30", "20"},
        {"Left Down Down Down Down", "350", "40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("yaw ") + c.yaw + ", pitch " + c.pitch);
        const std::string out = directory.File("out.png");
        RunOptions options;
        options.folder = directory.path();
        const RunResult run = RunProgram({RENDER_PATH, "out.png", "--yaw", c.yaw, "--pitch", c.pitch}, options);
        ASSERT_EQ(run.status, 0) << run.output;
        PngFile png;
        ASSERT_TRUE(ReadPngFile(out, png));
        const Screenshot& rendered = png.picture;
        ASSERT_EQ(rendered.width, 400);

        WindowProgram viewer(VIEWER_PATH, directory.path());
        const unsigned long window = viewer.FindWindow("Quillmere");
        ASSERT_NE(window, 0u) << "no window; " << viewer.Errors();
        ASSERT_TRUE(WaitForScreenshot(window, [](const Screenshot& s) { return IsViewerBackground(s.At(0, 0)); })
                        .width > 0);
        if (*c.keys) {
            ASSERT_TRUE(SendKeys(window, c.keys));
        }
        const Screenshot shown = WaitForScreenshot(
            window, [&](const Screenshot& s) { return SamePicture(rendered, s, kTolerance, nullptr); });
        std::string difference;
        EXPECT_TRUE(SamePicture(rendered, shown, kTolerance, &difference)) << difference;
        if (::testing::Test::HasFailure()) {
            rendered.SaveAsPpm("failed-rendered.ppm");
            shown.SaveAsPpm("failed-shown.ppm");
            return;
        }
    }
}

}  // namespace
