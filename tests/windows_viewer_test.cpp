// The cross-built quillmere.exe under wine, started as a Windows user starts
// it in a folder holding its data files, against the Linux viewer on the
// same files: the same pictures, keys and exits.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "byte_files.h"
#include "fixtures.h"
#include "picture_compare.h"
#include "viewer_background.h"
#include "window_program.h"

namespace {

// Both run Mesa's llvmpipe, wine's through its opengl32; one step of
// rounding is what a colour may differ by between two drivers' readings.
constexpr int kPictureTolerance = 1;
// Every wine run ends by then, whatever the test waits for.
constexpr const char* kWineRunSeconds = "60";
// A wine start in a prepared prefix takes a second or two; a loaded machine more.
constexpr double kWindowSeconds = 30;
const Pixel kWhite{255, 255, 255};

// Two squares whose picture changes at every step of either turn.
std::vector<Triangle> Squares() {
    std::vector<Triangle> triangles = FacingSquare(-1.5f, 0.5f, 0.8f, 1.0f);
    for (const Triangle& t : FacingSquare(1.2f, -0.6f, 0.8f, 0.5f)) triangles.push_back(t);
    return triangles;
}

class WindowsViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no X display";
        if (std::string(WINDOWS_VIEWER_PATH).empty())
            GTEST_SKIP() << "no quillmere.exe given (-DQUILLMERE_WINDOWS_VIEWER=PATH): ./test.sh's Windows stage "
                            "cross-builds one and runs these";
        if (!std::filesystem::exists("/usr/lib/wine/wine64"))
            GTEST_SKIP() << "wine is not installed (apt-get install wine64)";
        ASSERT_TRUE(std::filesystem::is_regular_file(WINDOWS_VIEWER_PATH)) << WINDOWS_VIEWER_PATH;
    }
    void TearDown() override {
        if (HasFailure() && last.width > 0) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            last.SaveAsPpm(std::string("failed-") + info->name() + ".ppm");
        }
        // Killing the time limit would leave wine running: end every
        // program of the prefix instead.
        if (viewer && viewer->Running())
            RunCommand("WINEPREFIX=" WINE_PREFIX " /usr/lib/wine/wineserver -k 2>/dev/null");
    }

    void UseShippedFiles() {
        std::filesystem::copy_file(ShippedMeshPath(), directory.File("cylinder.msh"));
        std::filesystem::copy_file(ShippedRampPath(), directory.File("tex4.dib"));
    }
    void UseSquares() {
        ASSERT_TRUE(WriteTrianglesFile(directory.File("cylinder.msh"), Squares()));
        std::filesystem::copy_file(ShippedRampPath(), directory.File("tex4.dib"));
    }

    // Starts the viewer (Linux's or, under wine, Windows') in the folder.
    void StartViewer(bool windows) {
        if (windows) {
            viewer = std::make_unique<WindowProgram>(
                RUN_UNDER_WINE, directory.path(),
                std::vector<std::string>{WINE_PREFIX, kWineRunSeconds, WINDOWS_VIEWER_PATH});
        } else {
            viewer = std::make_unique<WindowProgram>(VIEWER_PATH, directory.path());
        }
        window = viewer->FindWindow("Quillmere", kWindowSeconds);
        ASSERT_NE(window, 0u) << "no window; " << viewer->Errors();
    }
    // Starts the viewer and waits for its first frame.
    void Start(bool windows) {
        ASSERT_NO_FATAL_FAILURE(StartViewer(windows));
        first = Shot([](const Screenshot& s) { return IsViewerBackground(s.At(0, 0)); });
        ASSERT_GT(first.width, 0) << "no screenshot";
        ASSERT_TRUE(IsViewerBackground(first.At(0, 0))) << Describe(first.At(0, 0));
    }
    // On the Linux viewer: the picture after the keys, each waited for
    // since each changes the picture.
    Screenshot LinuxPictureAfter(const std::vector<std::string>& keys) {
        Start(false);
        if (HasFatalFailure()) return Screenshot{};
        Screenshot shown = first;
        for (const std::string& key : keys) {
            EXPECT_TRUE(SendKeys(window, key));
            const Screenshot previous = shown;
            shown = Shot([&](const Screenshot& s) { return s != previous; });
            EXPECT_NE(shown, previous) << key << " changes the picture";
        }
        EndWithEscape();
        return shown;
    }
    void EndWithEscape() {
        SendKeys(window, "Escape");
        EXPECT_EQ(viewer->WaitForExit(kWindowSeconds), 0);
    }
    Screenshot Shot(const std::function<bool(const Screenshot&)>& condition) {
        last = WaitForScreenshot(window, condition, kWindowSeconds);
        return last;
    }

    TemporaryDirectory directory;
    std::unique_ptr<WindowProgram> viewer;
    unsigned long window = 0;
    Screenshot first, last;
};

TEST_F(WindowsViewerTest, ShowsWhatTheLinuxViewerShowsAfterTheSameKeys) {
    const struct {
        const char* name;
        bool squares;  // else the shipped cylinder
        std::vector<std::string> keys;
    } cases[] = {
        {"the shipped files' first frame", false, {}},
        {"the cylinder after nine Downs", false, std::vector<std::string>(9, "Down")},
        {"squares after Right", true, {"Right"}},
        {"squares after three Downs", true, {"Down", "Down", "Down"}},
        {"squares after Left and two Ups", true, {"Left", "Up", "Up"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(directory.File("cylinder.msh"));
        std::filesystem::remove(directory.File("tex4.dib"));
        if (c.squares) {
            ASSERT_NO_FATAL_FAILURE(UseSquares());
        } else {
            UseShippedFiles();
        }
        const Screenshot expected = LinuxPictureAfter(c.keys);
        ASSERT_FALSE(HasFatalFailure());

        ASSERT_NO_FATAL_FAILURE(Start(true));
        std::string keys;
        for (const std::string& key : c.keys) keys += " " + key;
        if (!keys.empty()) {
            ASSERT_TRUE(SendKeys(window, keys));
        }
        const Screenshot shown =
            Shot([&](const Screenshot& s) { return SamePicture(s, expected, kPictureTolerance, nullptr); });
        std::string difference;
        // The next cases would wait as long in vain.
        ASSERT_TRUE(SamePicture(shown, expected, kPictureTolerance, &difference)) << difference;
        EndWithEscape();
    }
}

TEST_F(WindowsViewerTest, EscapeAndClosingTheWindowEndWithStatusZero) {
    UseShippedFiles();
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close");
        ASSERT_NO_FATAL_FAILURE(Start(true));
        if (escape) {
            SendKeys(window, "Escape");
        } else {
            CloseThroughWindowSystem(window);
        }
        EXPECT_EQ(viewer->WaitForExit(kWindowSeconds), 0);
        EXPECT_EQ(viewer->Errors(), "");
    }
}

// The window opens before the mesh is read; the failed read ends the
// program without a word.
TEST_F(WindowsViewerTest, MeshFileThatCannotBeLoadedEndsSilentlyWithStatusOne) {
    UseShippedFiles();
    for (const auto& c : UnloadableMeshFiles()) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(directory.File("cylinder.msh"));
        if (c.bytes) WriteBytes(directory.File("cylinder.msh"), *c.bytes);
        viewer = std::make_unique<WindowProgram>(
            RUN_UNDER_WINE, directory.path(),
            std::vector<std::string>{WINE_PREFIX, kWineRunSeconds, WINDOWS_VIEWER_PATH});
        EXPECT_EQ(viewer->WaitForExit(kWindowSeconds), 1);
        EXPECT_EQ(viewer->Output(), "");
        EXPECT_EQ(viewer->Errors(), "");
    }
}

TEST_F(WindowsViewerTest, WithoutTheRampTheModelIsDrawnInWhite) {
    std::filesystem::copy_file(ShippedMeshPath(), directory.File("cylinder.msh"));
    ASSERT_NO_FATAL_FAILURE(Start(true));
    EXPECT_EQ(viewer->Errors(), "Error: Failed to open DIB file tex4.dib.\r\n") << "a line of Windows text";
    EXPECT_TRUE(Near(first.At(200, 200), kWhite, 0)) << Describe(first.At(200, 200));
    EXPECT_TRUE(viewer->Running());
    EndWithEscape();
}

}  // namespace
