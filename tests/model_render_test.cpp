// msh render, run as a user runs it and with no display at all: the picture
// of a converted model as a PNG file, and one error line for bad input.
#include <gtest/gtest.h>

#include <filesystem>

#include "byte_files.h"
#include "commands.h"
#include "model_files.h"
#include "png_reader.h"
#include "temporary_directory.h"
#include "viewer_background.h"

namespace {

struct Outcome {
    int status;
    std::string errors;  // standard error alone
};

class ModelRenderTest : public ::testing::Test {
protected:
    Outcome Run(const std::string& program, const std::string& arguments, const std::string& folder = "") {
        const std::string errors = directory.File("errors.txt");
        const std::string go = folder.empty() ? "" : "cd " + folder + " && ";
        const CommandResult result =
            RunCommand(go + "env -u DISPLAY " + program + " " + arguments + " >/dev/null 2>" + errors);
        const Bytes text = ReadBytes(errors);
        return Outcome{result.status, std::string(text.begin(), text.end())};
    }
    Outcome Msh(const std::string& arguments) { return Run(MSH_PATH, arguments); }
    PngFile Picture(const std::string& path) {
        PngFile png;
        EXPECT_TRUE(ReadPngFile(path, png)) << path;
        return png;
    }
    TemporaryDirectory directory;
};

TEST_F(ModelRenderTest, WritesTheFittedModelAtTheSizeAskedWithNoDisplay) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({40, 0, 0}, 10), false));
    const std::string out = directory.File("cube.png");
    const Outcome rendered = Msh("render " + directory.File("cube.obj") + " " + out + " --size 300x200 --yaw 30");
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    EXPECT_EQ(rendered.errors, "");
    const PngFile png = Picture(out);
    ASSERT_EQ(png.picture.width, 300);
    ASSERT_EQ(png.picture.height, 200);
    EXPECT_TRUE(IsViewerBackground(png.picture.At(0, 0)));
    EXPECT_FALSE(IsViewerBackground(png.picture.At(150, 100))) << "the fitted cube in the middle";

    // A relative OUT names a file where msh runs, not where the renderer does.
    ASSERT_EQ(Run(MSH_PATH, "render cube.obj relative.png", directory.path()).status, 0);
    EXPECT_EQ(Picture(directory.File("relative.png")).picture.width, 400);
}

// The same code path as the renderer run by hand in a folder of the
// shipped files: a mesh file goes through unchanged.
TEST_F(ModelRenderTest, AMeshFileGivesTheRenderersOwnPicture) {
    std::filesystem::copy_file(QUILLMERE_RUN_DIR "/cylinder.msh", directory.File("cylinder.msh"));
    std::filesystem::copy_file(QUILLMERE_RUN_DIR "/tex4.dib", directory.File("tex4.dib"));
    ASSERT_EQ(Run(RENDER_PATH, "direct.png --yaw 30 --pitch 20", directory.path()).status, 0);
    ASSERT_EQ(Msh("render " + directory.File("cylinder.msh") + " " + directory.File("msh.png") + " --yaw 30 --pitch 20")
                  .status,
              0);
    EXPECT_EQ(ReadBytes(directory.File("msh.png")), ReadBytes(directory.File("direct.png")));
}

TEST_F(ModelRenderTest, BadInputEndsWithOneErrorLineAndNoPicture) {
    WriteText(directory.File("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
    WriteText(directory.File("bad.dib"), "not a bitmap");
    const std::string cube = directory.File("cube.obj"), out = directory.File("out.png");
    // The status is the renderer's own for what it refuses (2 for its command
    // line, 1 for the rest), msh's 1 for what msh refuses.
    const struct {
        std::string arguments, message;
        int status;
    } cases[] = {
        {"render " + cube + " " + out + " --yaw nan", "--yaw", 2},
        {"render " + cube + " " + out + " --pitch inf", "--pitch", 2},
        {"render " + cube + " " + out + " --size 0x0", "--size", 2},
        {"render " + cube + " " + out + " --size 100000x400", "100000", 1},
        {"render " + cube + " " + directory.File("no/folder/out.png"), "no/folder/out.png", 1},
        {"render " + directory.File("missing.obj") + " " + out, "missing.obj: cannot open it", 1},
        {"render " + cube + " " + out + " --ramp " + directory.File("missing.dib"), "missing.dib: cannot open it", 1},
        {"render " + cube + " " + out + " --ramp " + directory.File("bad.dib"), "bad.dib: Unknown DIB file format.", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome failed = Msh(c.arguments);
        EXPECT_EQ(failed.status, c.status);
        EXPECT_EQ(std::count(failed.errors.begin(), failed.errors.end(), '\n'), 1) << failed.errors;
        EXPECT_NE(failed.errors.find(c.message), std::string::npos) << failed.errors;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
        EXPECT_EQ(entry.path().filename().string().find(".png"), std::string::npos) << entry.path();
}

}  // namespace
