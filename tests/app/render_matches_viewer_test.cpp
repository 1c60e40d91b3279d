// The headless renderer's picture against the real viewer's under X after
// the arrow keys that reach the same view angles.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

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

// Keys and the angles they reach. Tilted, the cylinder looks different
// under every turn: a renderer that swapped or dropped an angle would not
// match. Each case starts the viewer and waits for its picture, so each is a
// test of its own.
struct SameAngles {
    const char* name;  // the test's: letters and digits
    const char* keys;
    const char* yaw;
    const char* pitch;
};
void PrintTo(const SameAngles& c, std::ostream* out) { *out << c.name; }

const SameAngles kSameAngles[] = {
    {"NoKeys", "", "0", "0"},
    {"Yaw30Pitch20", "Right Right Right Down Down", "30", "20"},
    {"Yaw350Pitch40", "Left Down Down Down Down", "350", "40"},
};

class RenderMatchesViewer : public ::testing::TestWithParam<SameAngles> {};

TEST_P(RenderMatchesViewer, SamePixelsAsTheViewerAfterTheKeysForTheSameAngles) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    const SameAngles& c = GetParam();
    FailurePictures pictures;
    TemporaryDirectory directory;
    fs::copy_file(ShippedMeshPath(), directory.File("cylinder.msh"));
    fs::copy_file(ShippedRampPath(), directory.File("tex4.dib"));
    RunOptions options;
    options.folder = directory.path();
    const RunResult run = RunProgram({RENDER_PATH, "out.png", "--yaw", c.yaw, "--pitch", c.pitch}, options);
    ASSERT_EQ(run.status, 0) << run.output;
    PngFile png;
    ASSERT_TRUE(ReadPngFile(directory.File("out.png"), png));
    const Screenshot& rendered = png.picture;
    pictures.Keep("rendered", rendered);
    ASSERT_EQ(rendered.width, 400);

    WindowProgram viewer(VIEWER_PATH, directory.path());
    const unsigned long window = viewer.FindWindow("Quillmere");
    ASSERT_NE(window, 0u) << "no window; " << viewer.Errors();
    ASSERT_TRUE(WaitForScreenshot(window, [](const Screenshot& s) { return IsViewerBackground(s.At(0, 0)); })
                    .width > 0);
    if (*c.keys) {
        ASSERT_TRUE(SendKeys(window, c.keys));
    }
    const Screenshot shown =
        WaitForScreenshot(window, [&](const Screenshot& s) { return SamePicture(rendered, s, kTolerance, nullptr); });
    pictures.Keep("shown", shown);
    std::string difference;
    EXPECT_TRUE(SamePicture(rendered, shown, kTolerance, &difference)) << difference;
}

INSTANTIATE_TEST_SUITE_P(Angles, RenderMatchesViewer, ::testing::ValuesIn(kSameAngles),
                         [](const ::testing::TestParamInfo<SameAngles>& info) { return std::string(info.param.name); });

}  // namespace
