// The viewer, started as a user starts it in a folder holding its data files,
// looked at through screenshots and driven with keys under X.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bitmap_image.h"
#include "build_install.h"
#include "bitmap_writer.h"
#include "byte_files.h"
#include "fixtures.h"
#include "picture_compare.h"
#include "program_run.h"
#include "temporary_directory.h"
#include "viewer_background.h"
#include "window_program.h"

namespace {

const Pixel kBlack{0, 0, 0};
const Pixel kWhite{255, 255, 255};

bool IsBackground(Pixel p) { return IsViewerBackground(p); }

// The colour that shade level s shows: texel floor(s * width) of the ramp's
// first stored row, red and blue exchanged.
Pixel ShownColour(const ImageRecord& ramp, float level) {
    const unsigned char* p = &ramp.pixels[std::size_t(level * ramp.width) * 3];
    return Pixel{p[2], p[1], p[0]};
}

// Square centres in model space and where they land in the 400 x 400 window:
// the model plane z = 0 lies 3 units ahead, and the frustum is +-1 at 1.
struct Placed {
    float x, y, normalZ, z = 0.0f;
    int column() const { return int(200 + 200 * x / 3); }
    int row() const { return int(200 - 200 * y / 3); }
};

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    }

    void UseShippedMesh() { std::filesystem::copy_file(ShippedMeshPath(), directory.File("cylinder.msh")); }
    void UseShippedRamp() { std::filesystem::copy_file(ShippedRampPath(), directory.File("tex4.dib")); }
    void UseSquares(const std::vector<Placed>& squares, float halfSize = 0.5f) {
        std::vector<Triangle> triangles;
        for (const Placed& s : squares) {
            for (const Triangle& t : FacingSquare(s.x, s.y, halfSize, s.normalZ, s.z)) triangles.push_back(t);
        }
        ASSERT_TRUE(WriteTrianglesFile(directory.File("cylinder.msh"), triangles));
    }
    std::unique_ptr<ImageRecord> Ramp() const { return LoadBitmapImage(directory.File("tex4.dib").c_str()); }

    // Starts the viewer and waits for its first frame.
    void Start() {
        viewer = std::make_unique<WindowProgram>(VIEWER_PATH, directory.path());
        window = viewer->FindWindow("Quillmere");
        ASSERT_NE(window, 0u) << "no window; " << viewer->Errors();
        first = Shot([](const Screenshot& s) { return IsBackground(s.At(0, 0)); });
        ASSERT_GT(first.width, 0) << "no screenshot";
        ASSERT_TRUE(IsBackground(first.At(0, 0))) << Describe(first.At(0, 0));
    }
    // Squares look different under every turn about the vertical axis but 0
    // and 360, where the cylinder would look the same at every step. Starts
    // the viewer on them and turns them once Right into turned.
    void StartOnSquaresAndTurnRight() {
        UseSquares({{-1.5f, 0.5f, 1.0f}, {1.2f, -0.6f, 0.5f}}, 0.8f);
        UseShippedRamp();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(SendKeys(window, "Right"));
        turned = ShotOtherThan(first);
        ASSERT_NE(turned, first) << "one Right changes the picture";
    }
    Screenshot Shot(const std::function<bool(const Screenshot&)>& condition) {
        const Screenshot shot = WaitForScreenshot(window, condition);
        pictures.Keep("shown", shot);
        return shot;
    }
    Screenshot ShotOtherThan(const Screenshot& previous) {
        return Shot([&](const Screenshot& s) { return s != previous; });
    }
    Screenshot ShotEqualTo(const Screenshot& expected) {
        pictures.Keep("expected", expected);
        return Shot([&](const Screenshot& s) { return s == expected; });
    }
    // Pixels of the model (anything but background) along a row or column.
    static int ModelRun(const Screenshot& s, bool alongRow, int at) {
        int count = 0;
        const int length = alongRow ? s.width : s.height;
        for (int i = 0; i < length; ++i) count += !IsBackground(alongRow ? s.At(i, at) : s.At(at, i));
        return count;
    }

    FailurePictures pictures;
    TemporaryDirectory directory;
    std::unique_ptr<WindowProgram> viewer;
    unsigned long window = 0;
    Screenshot first, turned;
};

TEST_F(ViewerTest, FirstFrameShowsEachBandWhereTheShadeTablePutsIt) {
    const std::vector<Placed> squares = {
        {-2.1f, 0.9f, 0.1f}, {-0.7f, 0.9f, 0.19f}, {0.7f, 0.9f, 0.2f}, {2.1f, 0.9f, 0.5f},
        {-2.1f, -0.9f, 0.59f}, {-0.7f, -0.9f, 0.6f}, {0.7f, -0.9f, 1.0f}, {2.1f, -0.9f, 2.5f},
    };
    const float levels[] = {0.0f, 0.0f, 0.3f, 0.3f, 0.3f, 0.6f, 0.6f, 0.6f};
    UseSquares(squares);
    UseShippedRamp();
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto ramp = Ramp();
    ASSERT_TRUE(ramp);
    for (std::size_t i = 0; i < squares.size(); ++i) {
        SCOPED_TRACE("normal z " + std::to_string(squares[i].normalZ));
        const Pixel expected = ShownColour(*ramp, levels[i]);
        // The centre and points well inside the square's 33-pixel half-size.
        for (int d : {0, -25, 25}) {
            const Pixel got = first.At(squares[i].column() + d, squares[i].row() + d);
            EXPECT_TRUE(Near(got, expected, 0)) << Describe(got) << " != " << Describe(expected);
        }
        EXPECT_TRUE(IsBackground(first.At(squares[i].column() + 40, squares[i].row())));
    }
    EXPECT_TRUE(viewer->Running());
    EXPECT_EQ(viewer->Output() + viewer->Errors(), "");
}

TEST_F(ViewerTest, RampShowsItsFirstStoredRowWithRedAndBlueExchanged) {
    UseSquares({{-1.5f, 0, 0.1f}, {0, 0, 0.5f}, {1.5f, 0, 1.0f}});
    ASSERT_TRUE(WriteBitmap24(directory.File("tex4.dib").c_str(), 4, 2,
                              {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255},  // first stored row
                               {255, 255, 0}, {255, 255, 0}, {255, 255, 0}, {255, 255, 0}}));
    ASSERT_NO_FATAL_FAILURE(Start());
    const Pixel expected[] = {{0, 0, 255}, {255, 0, 0}, {0, 255, 0}};  // blue, red, green
    const int columns[] = {100, 200, 300};
    for (int i = 0; i < 3; ++i) {
        const Pixel got = first.At(columns[i], 200);
        EXPECT_TRUE(Near(got, expected[i], 0)) << i << ": " << Describe(got);
    }
}

// The nearer square comes first in the file, so only the depth buffer can
// keep the farther one, drawn after it, from covering it where they overlap.
TEST_F(ViewerTest, NearerSurfaceHidesFartherOneDrawnAfterIt) {
    const Placed nearer{-0.3f, 0.0f, 1.0f, 0.5f}, farther{0.3f, 0.0f, 0.5f, -0.5f};
    UseSquares({nearer, farther}, 0.8f);
    UseShippedRamp();
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto ramp = Ramp();
    ASSERT_TRUE(ramp);
    // The middle of the window lies inside both squares' pictures.
    const Pixel overlap = first.At(200, 200);
    EXPECT_TRUE(Near(overlap, ShownColour(*ramp, 0.6f), 0))
        << Describe(overlap) << ": the farther square's band is " << Describe(ShownColour(*ramp, 0.3f));
}

// The enlarged shell's back faces show as a black rim all round the cylinder.
TEST_F(ViewerTest, CylinderHasABlackRimBetweenModelAndBackground) {
    UseShippedMesh();
    UseShippedRamp();
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto ramp = Ramp();
    ASSERT_TRUE(ramp);
    EXPECT_TRUE(Near(first.At(200, 200), ShownColour(*ramp, 0.6f), 0)) << "the side facing the viewer";

    const struct {
        const char* name;
        int x, y, dx, dy;
    } scans[] = {{"from the left", 0, 200, 1, 0}, {"from the right", 399, 200, -1, 0},
                 {"from the top", 200, 0, 0, 1}, {"from the bottom", 200, 399, 0, -1}};
    for (const auto& scan : scans) {
        SCOPED_TRACE(scan.name);
        int x = scan.x, y = scan.y;
        while (IsBackground(first.At(x, y))) x += scan.dx, y += scan.dy;
        int black = 0;
        while (Near(first.At(x, y), kBlack, 0)) x += scan.dx, y += scan.dy, ++black;
        EXPECT_GE(black, 1) << "at (" << x << ", " << y << "): " << Describe(first.At(x, y));
        const Pixel inside = first.At(x, y);
        const bool rampColour = Near(inside, ShownColour(*ramp, 0.0f), 0) ||
                                Near(inside, ShownColour(*ramp, 0.3f), 0) ||
                                Near(inside, ShownColour(*ramp, 0.6f), 0);
        EXPECT_TRUE(rampColour) << Describe(inside);
    }
}

// The viewing volume stays +-1 whatever the window's shape.
TEST_F(ViewerTest, ResizingTo800By400StretchesThePictureSideways) {
    UseShippedMesh();
    UseShippedRamp();
    ASSERT_NO_FATAL_FAILURE(Start());
    const int width = ModelRun(first, true, 200), height = ModelRun(first, false, 200);
    ResizeWindow(window, 800, 400);
    // A frame drawn in the new viewport: its centre, (400, 200), is the model's.
    const Screenshot wide = Shot([](const Screenshot& s) {
        return s.width == 800 && IsBackground(s.At(799, 0)) && !IsBackground(s.At(400, 200));
    });
    ASSERT_EQ(wide.width, 800);
    EXPECT_NEAR(ModelRun(wide, true, 200), 2 * width, 3);
    EXPECT_NEAR(ModelRun(wide, false, 400), height, 2);
}

TEST_F(ViewerTest, MeshWithNoTrianglesShowsOnlyTheBackground) {
    UseSquares({});
    UseShippedRamp();
    ASSERT_NO_FATAL_FAILURE(Start());
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            ASSERT_TRUE(IsBackground(first.At(x, y))) << x << ", " << y << ": " << Describe(first.At(x, y));
}

TEST_F(ViewerTest, WithoutTheRampTheModelIsDrawnInWhiteWithItsOutline) {
    UseShippedMesh();
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(viewer->Errors(), "Error: Failed to open DIB file tex4.dib.\n");
    EXPECT_TRUE(Near(first.At(200, 200), kWhite, 0)) << Describe(first.At(200, 200));
    EXPECT_GT(ModelRun(first, true, 200), 0);
    EXPECT_TRUE(viewer->Running());
}

TEST_F(ViewerTest, MeshFileThatCannotBeLoadedEndsSilentlyWithStatusOne) {
    UseShippedRamp();
    for (const auto& c : UnloadableMeshFiles()) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(directory.File("cylinder.msh"));
        if (c.bytes) WriteBytes(directory.File("cylinder.msh"), *c.bytes);
        WindowProgram program(VIEWER_PATH, directory.path());
        EXPECT_EQ(program.WaitForExit(), 1);
        EXPECT_EQ(program.Output(), "");
        EXPECT_EQ(program.Errors(), "");
    }
}

// Without a display, or with one that is not there (no X server takes
// display 4095 here), the viewer says so in the toolkit's one line and fails
// before it reads anything.
TEST(ViewerWithoutDisplay, SaysSoInTheToolkitsLineWithStatusOne) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> set;
        std::vector<std::string> unset;
        std::string line;
    } cases[] = {
        {"no DISPLAY", {}, {"DISPLAY"}, "Error: window toolkit: failed to open display ''\n"},
        {"a dead one", {{"DISPLAY", ":4095"}}, {}, "Error: window toolkit: failed to open display ':4095'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        RunOptions options;
        options.folder = directory.path();
        options.set = c.set;
        options.unset = c.unset;
        options.capture = Capture::kApart;
        const RunResult run = RunProgram({VIEWER_PATH}, options);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, c.line);
        EXPECT_EQ(run.output, "");
    }
}

// As a user runs it after `cmake --install build --prefix DIR`: DIR/bin/quillmere
// started in DIR/share/quillmere, where its data files are installed.
TEST_F(ViewerTest, InstalledViewerStartsBesideItsInstalledDataFiles) {
    const std::string prefix = directory.File("prefix");
    const RunResult installed = InstallBuild(prefix);
    ASSERT_EQ(installed.status, 0) << installed.output;
    std::vector<std::string> files{"bin/msh", "share/quillmere/cylinder.msh", "share/quillmere/tex4.dib",
                                   "share/man/man1/quillmere.1.gz"};
#ifdef QUILLMERE_WITH_HEADLESS
    files.push_back("libexec/quillmere/quillmere_render");
#endif
    for (const std::string& file : files) EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/" + file)) << file;
    viewer = std::make_unique<WindowProgram>(prefix + "/bin/quillmere", prefix + "/share/quillmere");
    window = viewer->FindWindow("Quillmere");
    ASSERT_NE(window, 0u) << "no window; " << viewer->Errors();
    first = Shot([](const Screenshot& s) { return IsBackground(s.At(0, 0)) && !IsBackground(s.At(200, 200)); });
    EXPECT_FALSE(IsBackground(first.At(200, 200))) << "the installed cylinder in the middle";
    EXPECT_EQ(viewer->Errors(), "") << "the installed ramp was read";
    SendKeys(window, "Escape");
    EXPECT_EQ(viewer->WaitForExit(), 0);
}

TEST_F(ViewerTest, EscapeAndClosingTheWindowEndWithStatusZero) {
    UseShippedMesh();
    UseShippedRamp();
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close");
        ASSERT_NO_FATAL_FAILURE(Start());
        if (escape) {
            SendKeys(window, "Escape");
        } else {
            CloseThroughWindowSystem(window);
        }
        EXPECT_EQ(viewer->WaitForExit(), 0);
    }
}

TEST_F(ViewerTest, RightTurnsThePictureAndThirtySixRightsGiveItBack) {
    ASSERT_NO_FATAL_FAILURE(StartOnSquaresAndTurnRight());
    std::string rights;
    for (int i = 0; i < 35; ++i) rights += " Right";
    ASSERT_TRUE(SendKeys(window, rights));
    EXPECT_EQ(ShotEqualTo(first), first) << "36 Rights give back the first frame";
}

TEST_F(ViewerTest, ShiftOrCtrlWithAnArrowActsAsTheArrowAlone) {
    ASSERT_NO_FATAL_FAILURE(StartOnSquaresAndTurnRight());
    for (const std::string modified : {"shift+Right", "ctrl+Right"}) {
        SCOPED_TRACE(modified);
        ASSERT_TRUE(SendKeys(window, "Left"));
        ASSERT_EQ(ShotEqualTo(first), first);
        ASSERT_TRUE(SendKeys(window, modified));
        EXPECT_EQ(ShotEqualTo(turned), turned);
    }
}

// Tilted 90 degrees toward the viewer, the top cap faces it: a round disc in
// the brightest band.
TEST_F(ViewerTest, NineDownsShowTheTopCapInTheBrightestBand) {
    UseShippedMesh();
    UseShippedRamp();
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto ramp = Ramp();
    ASSERT_TRUE(ramp);
    ASSERT_TRUE(SendKeys(window, "Down Down Down Down Down Down Down Down Down"));
    const Screenshot cap = Shot([](const Screenshot& s) {
        return std::abs(ModelRun(s, true, 200) - ModelRun(s, false, 200)) <= 4;
    });
    const int diameter = ModelRun(cap, true, 200);
    EXPECT_NEAR(ModelRun(cap, false, 200), diameter, 4) << "round";
    const Pixel bright = ShownColour(*ramp, 0.6f);
    for (int dy = -diameter / 3; dy <= diameter / 3; dy += 10)
        for (int dx = -diameter / 3; dx <= diameter / 3; dx += 10)
            EXPECT_TRUE(Near(cap.At(200 + dx, 200 + dy), bright, 0)) << dx << ", " << dy;
}

// The server repeats a held key; each repeat is one more step, so after a
// hold that gave the window N presses the picture is that of N single steps.
TEST_F(ViewerTest, AHeldKeyStepsOncePerAutoRepeat) {
    // Squares look different at every tilt but 0 and 360 that leaves them
    // facing the viewer at all.
    UseSquares({{-1.5f, 0.5f, 1.0f}, {1.2f, -0.6f, 0.5f}}, 0.8f);
    UseShippedRamp();
    ASSERT_NO_FATAL_FAILURE(Start());
    // tilted[k]: the picture after k single Downs, a whole turn round to 360.
    std::vector<Screenshot> tilted{first};
    for (int k = 1; k <= 36; ++k) {
        ASSERT_TRUE(SendKeys(window, "Down"));
        tilted.push_back(ShotOtherThan(tilted.back()));
        ASSERT_NE(tilted[k], tilted[k - 1]) << k << " Downs";
    }
    ASSERT_EQ(tilted[36], first);

    const int presses = HoldKey(window, "Down", 1.0);
    ASSERT_GE(presses, 2) << "the server repeated the held key";
    const Screenshot& expected = tilted[presses % 36];  // from the whole turn of 360
    ASSERT_NE(expected, tilted[1]) << "a single step would not pass for the hold";
    EXPECT_EQ(ShotEqualTo(expected), expected) << presses << " presses";
}

}  // namespace
