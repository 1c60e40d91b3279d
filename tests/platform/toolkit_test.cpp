// The window toolkit in a real window: a probe program logs what the toolkit
// calls while the test drives it as the window system would.
#include <gtest/gtest.h>

#include <memory>

#include "window_program.h"

namespace {

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The log without its paint lines: the window system may ask for a paint of
// its own at any time (an expose), so paints are checked for where they must
// be, never counted.
std::string WithoutPaints(const std::string& log) {
    std::string kept;
    std::size_t start = 0;
    for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = log.substr(start, end + 1 - start);
        if (line != "display\n") kept += line;
    }
    return kept + log.substr(start);
}

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no X display";
        probe = std::make_unique<WindowProgram>(PROBE_PATH, directory.path());
        window = probe->FindWindow("Toolkit probe");
        ASSERT_NE(window, 0u) << probe->Errors();
        ASSERT_TRUE(LogShows("display\n")) << probe->Output();
        logged = probe->Output().size();
    }

    bool LogShows(const std::string& text) {
        return WaitUntil([&] { return probe->Output().find(text, logged) != std::string::npos; }, 10);
    }
    // What the probe logged since the last call.
    std::string NewLines() {
        const std::string all = probe->Output();
        const std::string lines = all.substr(logged);
        logged = all.size();
        return lines;
    }

    TemporaryDirectory directory;
    std::unique_ptr<WindowProgram> probe;
    unsigned long window = 0;
    std::size_t logged = 0;
};

TEST_F(ToolkitTest, ReshapeComesOnceWithTheWindowSizeBeforeTheFirstPaint) {
    const std::string log = probe->Output();
    EXPECT_EQ(log.rfind("reshape 400 400\ndisplay\n", 0), 0u) << log;
    EXPECT_EQ(CountOf(log, "reshape"), 1u) << log;
}

// Each key's handlers run oldest first and a paint follows them. An unbound
// key runs nothing, so "b" adds no handler line.
TEST_F(ToolkitTest, BoundKeyRunsItsHandlersOldestFirstThenARepaint) {
    for (const std::string keys : {"a", "shift+a", "ctrl+a", "shift+A"}) {
        SCOPED_TRACE(keys);
        ASSERT_TRUE(SendKeys(window, "b " + keys));
        ASSERT_TRUE(LogShows("A second\ndisplay\n")) << probe->Output();
        EXPECT_EQ(WithoutPaints(NewLines()), "A first\nA second\n");
    }
    for (const std::string keys : {"Left", "shift+Left", "ctrl+Left"}) {
        SCOPED_TRACE(keys);
        ASSERT_TRUE(SendKeys(window, "b " + keys));
        ASSERT_TRUE(LogShows("left\ndisplay\n")) << probe->Output();
        EXPECT_EQ(WithoutPaints(NewLines()), "left\n");
    }
}

// One reshape with the new size, and a paint after it; the window system may
// add paints of its own before or after.
TEST_F(ToolkitTest, ResizeCallsReshapeThenRepaints) {
    ResizeWindow(window, 500, 300);
    ASSERT_TRUE(LogShows("reshape 500 300\ndisplay\n")) << probe->Output();
    EXPECT_EQ(WithoutPaints(NewLines()), "reshape 500 300\n");
}

TEST_F(ToolkitTest, EscapeEndsAtOnceWithStatusZeroAndNoGlobalCleanUp) {
    SendKeys(window, "Escape");
    EXPECT_EQ(probe->WaitForExit(), 0);
    EXPECT_EQ(WithoutPaints(NewLines()), "");
}

TEST_F(ToolkitTest, ClosingThroughTheWindowSystemReturnsFromTheLoop) {
    CloseThroughWindowSystem(window);
    EXPECT_EQ(probe->WaitForExit(), 0);
    EXPECT_EQ(WithoutPaints(NewLines()), "loop returned 0\nglobal clean-up\n");
}

// As toolkits do, the viewport follows the drawing area when the program
// registers no reshape handler.
TEST(ToolkitWithoutReshapeHandler, ViewportFollowsTheDrawingArea) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    TemporaryDirectory directory;
    WindowProgram probe(PROBE_PATH, directory.path(), {"--no-reshape-handler"});
    const unsigned long window = probe.FindWindow("Toolkit probe");
    ASSERT_NE(window, 0u) << probe.Errors();
    auto logShows = [&](const std::string& text) {
        return WaitUntil([&] { return probe.Output().find(text) != std::string::npos; }, 10);
    };
    ASSERT_TRUE(logShows("viewport 400 400\ndisplay\n")) << probe.Output();
    ResizeWindow(window, 300, 120);
    EXPECT_TRUE(logShows("viewport 300 120\ndisplay\n")) << probe.Output();
}

TEST(ToolkitWithoutDisplay, SaysSoInOneLineAndFails) {
    TemporaryDirectory directory;
    RunOptions options;
    options.folder = directory.path();
    options.unset = {"DISPLAY"};
    WindowProgram probe({PROBE_PATH}, options);
    EXPECT_EQ(probe.WaitForExit(), 1);
    const std::string errors = probe.Errors();
    EXPECT_EQ(errors.rfind("Error: window toolkit: ", 0), 0u) << errors;
    EXPECT_EQ(CountOf(errors, "\n"), 1u) << errors;
}

}  // namespace
