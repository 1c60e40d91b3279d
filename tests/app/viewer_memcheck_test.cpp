// The real viewer under valgrind memcheck: start, keys, a resize, then close
// through the window system. No invalid access and no leak in our own code.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "picture_compare.h"
#include "viewer_background.h"
#include "window_program.h"

namespace {

// Mesa's software renderer is slow under valgrind.
constexpr double kSlowSeconds = 120;

TEST(ViewerUnderMemcheck, RunsCleanFromStartToClose) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    FailurePictures pictures;
    TemporaryDirectory directory;
    // The viewer opens both files by bare name in the folder it starts in, so the copies must keep
    // these names.
    std::filesystem::copy_file(ShippedMeshPath(), directory.File("cylinder.msh"));
    std::filesystem::copy_file(ShippedRampPath(), directory.File("tex4.dib"));
    // Valgrind is the program started, and the viewer's path must come last, after the options.
    // Definite leaks count as errors, and any error turns the exit status into 99, distinct from
    // the viewer's own 0 and 1.
    WindowProgram viewer("/usr/bin/valgrind", directory.path(),
                         {"--error-exitcode=99", "--leak-check=full", "--show-leak-kinds=definite",
                          "--errors-for-leak-kinds=definite", "--keep-debuginfo=yes", "--num-callers=40",
                          "--suppressions=" MEMCHECK_SUPPRESSIONS, VIEWER_PATH});
    const unsigned long window = viewer.FindWindow("Quillmere", kSlowSeconds);
    ASSERT_NE(window, 0u) << viewer.Errors();
    auto drawn = [](const Screenshot& s) { return IsViewerBackground(s.At(0, 0)); };
    const Screenshot first = WaitForScreenshot(window, drawn, kSlowSeconds);
    pictures.Keep("first", first);
    // The width is tested first so that no pixel is read from an empty screenshot.
    ASSERT_TRUE(first.width > 0 && drawn(first));

    // From 0 the tilt goes 10, 0, 350 while Right and Left cancel out, so the second Up keeps the
    // final picture from matching the first.
    ASSERT_TRUE(SendKeys(window, "Right Down Left Up Up"));
    const Screenshot turned = WaitForScreenshot(window, [&](const Screenshot& s) { return s != first; }, kSlowSeconds);
    pictures.Keep("turned", turned);
    ASSERT_NE(turned, first);
    ResizeWindow(window, 500, 300);
    const Screenshot resized = WaitForScreenshot(
        window, [&](const Screenshot& s) { return s.width == 500 && drawn(s); }, kSlowSeconds);
    pictures.Keep("resized", resized);
    ASSERT_EQ(resized.width, 500);

    CloseThroughWindowSystem(window);
    // Memcheck looks for leaks as the process ends, so this status covers the whole run.
    EXPECT_EQ(viewer.WaitForExit(kSlowSeconds), 0) << viewer.Errors();
}

}  // namespace
