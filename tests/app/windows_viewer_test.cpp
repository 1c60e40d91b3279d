// The cross-built quillmere.exe under wine, started as a Windows user starts
// it in a folder holding its data files, against the Linux viewer on the
// same files: the same pictures, keys and exits.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "byte_files.h"
#include "fixtures.h"
#include "picture_compare.h"
#include "program_run.h"
#include "viewer_background.h"
#include "window_program.h"

namespace {

// Both run Mesa's llvmpipe, wine's through its opengl32; one step of
// rounding is what a colour may differ by between two drivers' readings.
constexpr int kPictureTolerance = 1;
// Every wine run ends by then: when the four waits on one run (its window,
// its first frame, the picture, its exit) have had their time.
constexpr const char* kWineRunSeconds = "120";
// A wine start in a prepared prefix takes a second or two; a loaded machine
// more. The Linux viewer's waits are those of its own tests.
constexpr double kWindowSeconds = 30;
constexpr double kLinuxWindowSeconds = 10;
const Pixel kWhite{255, 255, 255};

enum class Model { kCylinder, kSquares, kOverlapping };

// Two squares whose picture changes at every step of either turn; or two
// that overlap, the nearer first in the file, which only a depth buffer
// shows the right way round.
std::vector<Triangle> Squares(Model model) {
    const bool overlapping = model == Model::kOverlapping;
    std::vector<Triangle> triangles =
        overlapping ? FacingSquare(-0.3f, 0.0f, 0.8f, 1.0f, 0.5f) : FacingSquare(-1.5f, 0.5f, 0.8f, 1.0f);
    for (const Triangle& t :
         overlapping ? FacingSquare(0.3f, 0.0f, 0.8f, 0.5f, -0.5f) : FacingSquare(1.2f, -0.6f, 0.8f, 0.5f))
        triangles.push_back(t);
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
        // Killing the time limit would leave wine running: end every
        // program of the prefix instead.
        if (viewer && viewer->Running()) {
            RunOptions options;
            options.set = {{"WINEPREFIX", WINE_PREFIX}};
            options.capture = Capture::kApart;
            RunProgram({"/usr/lib/wine/wineserver", "-k"}, options);
        }
    }

    void UseShippedFiles() {
        std::filesystem::copy_file(ShippedMeshPath(), directory.File("cylinder.msh"));
        std::filesystem::copy_file(ShippedRampPath(), directory.File("tex4.dib"));
    }
    void UseSquares(Model model) {
        ASSERT_TRUE(WriteTrianglesFile(directory.File("cylinder.msh"), Squares(model)));
        std::filesystem::copy_file(ShippedRampPath(), directory.File("tex4.dib"));
    }

    // Starts the viewer (Linux's or, under wine, Windows') in the folder.
    void LaunchViewer(bool windows) {
        seconds = windows ? kWindowSeconds : kLinuxWindowSeconds;
        if (windows) {
            viewer = std::make_unique<WindowProgram>(
                RUN_UNDER_WINE, directory.path(),
                std::vector<std::string>{WINE_PREFIX, kWineRunSeconds, WINDOWS_VIEWER_PATH});
        } else {
            viewer = std::make_unique<WindowProgram>(VIEWER_PATH, directory.path());
        }
    }
    // Starts the viewer and finds its window.
    void StartViewer(bool windows) {
        LaunchViewer(windows);
        window = viewer->FindWindow("Quillmere", seconds);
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
    // since each changes the picture, then after the resize (if any).
    Screenshot LinuxPictureAfter(const std::vector<std::string>& keys, int width, int height) {
        Start(false);
        if (HasFatalFailure()) return Screenshot{};
        Screenshot shown = first;
        for (const std::string& key : keys) {
            EXPECT_TRUE(SendKeys(window, key));
            const Screenshot previous = shown;
            shown = Shot([&](const Screenshot& s) { return s != previous; });
            EXPECT_NE(shown, previous) << key << " changes the picture";
        }
        if (width > 0) {
            ResizeWindow(window, width, height);
            // A frame of the new size drawn in its new viewport: the model's
            // middle is no longer where the old one was.
            shown = Shot([&](const Screenshot& s) { return s.width == width && s.height == height && s != shown; });
            EXPECT_EQ(shown.width, width);
        }
        EndWithEscape();
        return shown;
    }
    void EndWithEscape() {
        SendKeys(window, "Escape");
        EXPECT_EQ(viewer->WaitForExit(seconds), 0);
    }
    Screenshot Shot(const std::function<bool(const Screenshot&)>& condition) {
        const Screenshot shot = WaitForScreenshot(window, condition, seconds);
        pictures.Keep("shown", shot);
        return shot;
    }

    FailurePictures pictures;
    TemporaryDirectory directory;
    std::unique_ptr<WindowProgram> viewer;
    double seconds = 0;  // the running viewer's limit for each wait
    unsigned long window = 0;
    Screenshot first;
};

// Each case starts both viewers, so each is a test of its own: one that
// fails leaves the others to run.
struct SameKeys {
    const char* name;  // the test's: letters and digits
    Model model;
    std::vector<std::string> keys;
    int width = 0, height = 0;  // a resize after the keys, if any
};
void PrintTo(const SameKeys& c, std::ostream* out) { *out << c.name; }

const SameKeys kSameKeys[] = {
    {"ShippedFilesFirstFrame", Model::kCylinder, {}},
    {"CylinderAfterNineDowns", Model::kCylinder, std::vector<std::string>(9, "Down")},
    {"SquaresAfterRight", Model::kSquares, {"Right"}},
    {"SquaresAfterThreeDowns", Model::kSquares, {"Down", "Down", "Down"}},
    {"SquaresAfterLeftAndTwoUps", Model::kSquares, {"Left", "Up", "Up"}},
    {"SquaresAfterAltDown", Model::kSquares, {"alt+Down"}},
    {"OverlappingSquaresTheNearerFirst", Model::kOverlapping, {}},
    {"SquaresAfterRightAndAResizeTo500By300", Model::kSquares, {"Right"}, 500, 300},
};

class WindowsViewerAfterKeys : public WindowsViewerTest, public ::testing::WithParamInterface<SameKeys> {};

TEST_P(WindowsViewerAfterKeys, ShowsWhatTheLinuxViewerShows) {
    const SameKeys& c = GetParam();
    if (c.model == Model::kCylinder) {
        UseShippedFiles();
    } else {
        ASSERT_NO_FATAL_FAILURE(UseSquares(c.model));
    }
    const Screenshot expected = LinuxPictureAfter(c.keys, c.width, c.height);
    ASSERT_FALSE(HasFatalFailure());
    pictures.Keep("linux", expected);

    ASSERT_NO_FATAL_FAILURE(Start(true));
    std::string keys;
    for (const std::string& key : c.keys) keys += " " + key;
    if (!keys.empty()) {
        ASSERT_TRUE(SendKeys(window, keys));
    }
    // The last picture is the same whichever the window takes first.
    if (c.width > 0) ResizeWindow(window, c.width, c.height);
    const Screenshot shown =
        Shot([&](const Screenshot& s) { return SamePicture(s, expected, kPictureTolerance, nullptr); });
    std::string difference;
    EXPECT_TRUE(SamePicture(shown, expected, kPictureTolerance, &difference)) << difference;
    EndWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Case, WindowsViewerAfterKeys, ::testing::ValuesIn(kSameKeys),
                         [](const ::testing::TestParamInfo<SameKeys>& info) { return std::string(info.param.name); });

// Each a wine start of its own, as above.
class WindowsViewerEnding : public WindowsViewerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowsViewerEnding, EndsWithStatusZero) {
    const bool escape = GetParam();
    UseShippedFiles();
    ASSERT_NO_FATAL_FAILURE(Start(true));
    if (escape) {
        SendKeys(window, "Escape");
    } else {
        CloseThroughWindowSystem(window);
    }
    EXPECT_EQ(viewer->WaitForExit(kWindowSeconds), 0);
    EXPECT_EQ(viewer->Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(By, WindowsViewerEnding, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Escape" : "ClosingTheWindow");
                         });

// The window opens before the mesh is read; the failed read ends the
// program without a word.
TEST_F(WindowsViewerTest, MeshFileThatCannotBeLoadedEndsSilentlyWithStatusOne) {
    UseShippedFiles();
    for (const auto& c : UnloadableMeshFiles()) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(directory.File("cylinder.msh"));
        if (c.bytes) WriteBytes(directory.File("cylinder.msh"), *c.bytes);
        LaunchViewer(true);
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
