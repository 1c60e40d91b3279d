// The headless renderer run as a user runs it, in a folder holding its data
// files and with no X display at all, and the PNG file it writes read back.
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <set>

#include "fixtures.h"
#include "png_reader.h"
#include "viewer_background.h"
#include "window_program.h"

namespace {

namespace fs = std::filesystem;

const Pixel kBlack{0, 0, 0};
const Pixel kWhite{255, 255, 255};

class RenderTest : public ::testing::Test {
protected:
    void UseShippedFiles() {
        fs::copy_file(ShippedMeshPath(), directory.File("cylinder.msh"));
        fs::copy_file(ShippedRampPath(), directory.File("tex4.dib"));
    }
    // Runs the renderer in the folder with DISPLAY unset; its standard output
    // and error together.
    CommandResult Render(const std::string& arguments) const {
        return RunCommand("cd " + ShellWord(directory.path()) + " && env -u DISPLAY " + ShellWord(RENDER_PATH) + " " +
                          arguments + " 2>&1");
    }
    // The 8-bit RGB picture in the folder's out.png; a test failure otherwise.
    Screenshot ReadOutput() const {
        PngFile png;
        EXPECT_TRUE(ReadPngFile(directory.File("out.png"), png)) << "no readable out.png";
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB) << "RGB without an alpha channel";
        EXPECT_FALSE(png.transparency) << "no transparent colour";
        return png.picture;
    }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory.path())) names.insert(entry.path().filename());
        return names;
    }

    TemporaryDirectory directory;
};

TEST_F(RenderTest, WritesTheCylinderOnTheBackgroundAtTheSizeAskedWithoutADisplay) {
    UseShippedFiles();
    const struct {
        const char* arguments;
        int width, height;
    } cases[] = {
        {"", 400, 400},
        {"--size 320x240", 320, 240},
        {"--size 2000x1000 --yaw 0 --pitch 0", 2000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        fs::remove(directory.File("out.png"));
        const CommandResult run = Render(std::string("out.png ") + c.arguments);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "");
        const Screenshot picture = ReadOutput();
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        for (const auto& [x, y] : {std::pair{0, 0}, {c.width - 1, 0}, {0, c.height - 1}, {c.width - 1, c.height - 1}})
            EXPECT_TRUE(IsViewerBackground(picture.At(x, y))) << x << ", " << y << ": " << Describe(picture.At(x, y));
        const Pixel middle = picture.At(c.width / 2, c.height / 2);
        EXPECT_FALSE(IsViewerBackground(middle) || Near(middle, kBlack, 0) || Near(middle, kWhite, 0))
            << "the cylinder's lit side, in a band of the ramp: " << Describe(middle);
    }
}

// One square up and to the left: a picture written bottom row first, or
// mirrored, shows it elsewhere.
TEST_F(RenderTest, RowsRunFromTopToBottom) {
    ASSERT_TRUE(WriteTrianglesFile(directory.File("cylinder.msh"), FacingSquare(-1.5f, 1.5f, 0.5f, 1.0f)));
    fs::copy_file(ShippedRampPath(), directory.File("tex4.dib"));
    const CommandResult run = Render("out.png");
    ASSERT_EQ(run.status, 0) << run.output;
    const Screenshot picture = ReadOutput();
    ASSERT_EQ(picture.width, 400);
    // The square's centre lands at (100, 100), a third of the way in.
    EXPECT_FALSE(IsViewerBackground(picture.At(100, 100))) << Describe(picture.At(100, 100));
    for (const auto& [x, y] : {std::pair{100, 300}, {300, 100}, {300, 300}})
        EXPECT_TRUE(IsViewerBackground(picture.At(x, y))) << x << ", " << y << ": " << Describe(picture.At(x, y));
}

// The nearer square comes first in the file, so only a depth buffer keeps the
// farther one, drawn after it, from covering it where they overlap.
TEST_F(RenderTest, NearerSurfaceHidesFartherOneDrawnAfterIt) {
    std::vector<Triangle> squares = FacingSquare(-0.3f, 0.0f, 0.8f, 1.0f, 0.5f);
    for (const Triangle& t : FacingSquare(0.3f, 0.0f, 0.8f, 0.5f, -0.5f)) squares.push_back(t);
    ASSERT_TRUE(WriteTrianglesFile(directory.File("cylinder.msh"), squares));
    fs::copy_file(ShippedRampPath(), directory.File("tex4.dib"));
    const CommandResult run = Render("out.png");
    ASSERT_EQ(run.status, 0) << run.output;
    const Screenshot picture = ReadOutput();
    ASSERT_EQ(picture.width, 400);
    // (130, 200) shows the nearer square alone (x = -0.9 at 2.5 units).
    const Pixel nearer = picture.At(130, 200), overlap = picture.At(200, 200);
    ASSERT_FALSE(IsViewerBackground(nearer)) << Describe(nearer);
    EXPECT_TRUE(Near(overlap, nearer, 0)) << Describe(overlap) << " where the nearer square is " << Describe(nearer);
}

TEST_F(RenderTest, WithoutTheRampTheViewersErrorLineAndAWhiteModel) {
    fs::copy_file(ShippedMeshPath(), directory.File("cylinder.msh"));
    const CommandResult run = Render("out.png");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "Error: Failed to open DIB file tex4.dib.\n");
    const Screenshot picture = ReadOutput();
    ASSERT_EQ(picture.width, 400);
    EXPECT_TRUE(Near(picture.At(200, 200), kWhite, 0)) << Describe(picture.At(200, 200));
}

// Each refused: one "Error:" line, the status, and the folder as it was, with
// no picture and no temporary file.
TEST_F(RenderTest, BadInputEndsWithOneErrorLineAndNoPicture) {
    UseShippedFiles();
    fs::create_directory(directory.File("folder.png"));
    const struct {
        const char* name;
        const char* arguments;
        int status;
    } cases[] = {
        {"yaw not a number", "out.png --yaw nan", 2},
        {"yaw infinite", "out.png --yaw inf", 2},
        {"pitch minus infinity", "out.png --pitch -inf", 2},
        {"pitch beyond a float", "out.png --pitch 1e39", 2},
        {"yaw a word", "out.png --yaw ten", 2},
        {"yaw with a unit", "out.png --yaw 10deg", 2},
        {"yaw empty", "out.png --yaw ''", 2},
        {"pitch without a value", "out.png --pitch", 2},
        {"size 0 wide", "out.png --size 0x400", 2},
        {"size 0 high", "out.png --size 400x0", 2},
        {"size negative", "out.png --size -400x400", 2},
        {"size one number", "out.png --size 400", 2},
        {"size without height", "out.png --size 400x", 2},
        {"size with a third part", "out.png --size 400x400x3", 2},
        {"size beyond an int", "out.png --size 99999999999x400", 2},
        {"size beyond the context", "out.png --size 100000x400", 1},
        {"no output file", "--yaw 10", 2},
        {"unknown option", "out.png --zoom 2", 2},
        {"output in a missing folder", "missing/out.png", 1},
        {"output a folder", "folder.png", 1},
    };
    const std::set<std::string> before = Entries();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult run = Render(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(run.output.rfind("Error: ", 0), 0u) << run.output;
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
        EXPECT_EQ(Entries(), before);
        EXPECT_TRUE(fs::is_empty(directory.File("folder.png")));
    }
}

// As the viewer: a mesh file that can't be loaded ends the run with status 1
// and no message, before anything is drawn.
TEST_F(RenderTest, MissingMeshEndsWithStatusOneAndNoPicture) {
    fs::copy_file(ShippedRampPath(), directory.File("tex4.dib"));
    const CommandResult run = Render("out.png");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Entries(), std::set<std::string>{"tex4.dib"});
}

}  // namespace
