// msh render --bands, run as a user runs it with no display: a sphere drawn
// in exactly the three colours, each where the shipped ramp's band of the
// same shade lies; and --bands with --ramp refused before any work.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bitmap_builder.h"
#include "model_files.h"
#include "msh_run.h"
#include "picture_compare.h"
#include "png_reader.h"
#include "temporary_directory.h"
#include "viewer_background.h"

namespace {

struct ByChannels {
    bool operator()(Pixel a, Pixel b) const {
        return std::tie(a.red, a.green, a.blue) < std::tie(b.red, b.green, b.blue);
    }
};

// The colours of the shipped ramp's bands, as shown, and of the outline.
constexpr Pixel kShippedDark{122, 58, 46}, kShippedMiddle{232, 136, 54}, kShippedBright{255, 218, 128};
constexpr Pixel kOutline{0, 0, 0};

// A ramp that shows those bands, made from the viewer's rules alone: 16
// texels, the middle band from texel 4 and the bright one from texel 9 (0.3
// and 0.6 times 16, rounded down); each texel's bytes stored red, green,
// blue, as the viewer reads them (a DIB stores blue, green, red, and the
// viewer uploads the decoded red, green, blue as blue, green, red).
void WriteRampOf(const std::string& path, Pixel dark, Pixel middle, Pixel bright) {
    std::vector<Colour> texels;
    for (int texel = 0; texel < 16; ++texel) {
        const Pixel shown = texel >= 9 ? bright : texel >= 4 ? middle : dark;
        texels.push_back({std::uint8_t(shown.red), std::uint8_t(shown.green), std::uint8_t(shown.blue)});
    }
    BitmapRecipe ramp;
    ramp.width = 16;
    ramp.height = 1;
    ramp.data = Rows({PixelsOf(texels)});
    WriteBytes(path, Build(ramp));
}

class BandedRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(temporary);
        // Off the axis of the view, whose light comes from the eye: the side
        // that faces away from the middle is seen, and is in the dark band.
        WriteText(model, CubeAsObj(Sphere({1.5f, 1.2f, 0}, 1.0f, 32), false));
    }
    // The picture msh renders of the model with extra arguments.
    Screenshot Render(const std::string& name, std::vector<std::string> extra) {
        const std::string out = directory.File(name + ".png");
        std::vector<std::string> args{"render", model, out, "--no-fit"};
        args.insert(args.end(), extra.begin(), extra.end());
        RunOptions options;
        options.unset = {"DISPLAY"};
        options.set = {{"TMPDIR", temporary}};
        options.capture = Capture::kApart;
        const RunResult rendered = RunMsh(args, options);
        EXPECT_EQ(rendered.status, 0) << rendered.errors;
        PngFile png;
        EXPECT_TRUE(ReadPngFile(out, png)) << out;
        pictures.Keep(name, png.picture);
        return png.picture;
    }

    FailurePictures pictures;
    TemporaryDirectory directory;
    const std::string temporary = directory.File("tmp");
    const std::string model = directory.File("sphere.obj");
};

// Pixel by pixel against the shipped ramp's picture: each of its bands'
// colours becomes the colour given for that band, and nothing else changes;
// and the same picture as a ramp made by hand for those bands. A ramp stored
// with red and blue the wrong way round, or one whose band starts a texel
// off (where a level interpolated between two picks it), shows another
// colour somewhere.
TEST_F(BandedRenderTest, EachBandShowsItsColourWhereTheShippedRampShowsItsBand) {
    const Screenshot shipped = Render("shipped", {});
    ASSERT_GT(shipped.width, 0);
    const struct {
        const char* name;  // of its picture
        const char* text;
        Pixel dark, middle, bright;
    } cases[] = {
        {"primaries", "red,#00ff00,blue", {255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
        {"light_dark", "Gold,#3050A0,lavenderblush", {255, 215, 0}, {0x30, 0x50, 0xa0}, {255, 240, 245}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Screenshot banded = Render(c.name, {"--bands", c.text});
        ASSERT_EQ(banded.width, shipped.width);
        ASSERT_EQ(banded.height, shipped.height);
        const std::map<Pixel, Pixel, ByChannels> becomes{
            {kShippedDark, c.dark}, {kShippedMiddle, c.middle}, {kShippedBright, c.bright}, {kOutline, kOutline}};
        std::map<Pixel, int, ByChannels> seen;
        int wrong = 0;  // the first few named
        for (int y = 0; y < shipped.height; ++y)
            for (int x = 0; x < shipped.width; ++x) {
                const Pixel was = shipped.At(x, y), is = banded.At(x, y);
                const bool background = IsViewerBackground(was);
                const auto band = becomes.find(was);
                ASSERT_TRUE(background || band != becomes.end())
                    << x << ", " << y << ": the shipped ramp shows " << Describe(was);
                if (!background) ++seen[was];
                const bool right = background ? IsViewerBackground(is) : Near(is, band->second, 0);
                if (!right && ++wrong <= 5)
                    ADD_FAILURE() << x << ", " << y << ": " << Describe(is) << " where the shipped ramp shows "
                                  << Describe(was);
            }
        EXPECT_EQ(wrong, 0);
        const std::string ramp = directory.File(std::string(c.name) + ".dib");
        WriteRampOf(ramp, c.dark, c.middle, c.bright);
        std::string difference;
        EXPECT_TRUE(SamePicture(Render(std::string(c.name) + "_by_hand", {"--ramp", ramp}), banded, 0, &difference))
            << difference;
        // Each band covers more than a sliver; the shipped picture's counts.
        for (Pixel colour : {kShippedDark, kShippedMiddle, kShippedBright})
            EXPECT_GT(seen[colour], 300) << Describe(colour);
    }
}

// Two ways of choosing the ramp: one line, status 2, and nothing started:
// no picture, no private folder.
TEST_F(BandedRenderTest, BandsWithARampAreRefusedBeforeAnyWork) {
    WriteText(directory.File("ramp.dib"), "never read");
    const std::string out = directory.File("out.png");
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"render", model, out, "--bands", "red,green,blue", "--ramp", directory.File("ramp.dib")},
         "msh: render: --bands and --ramp both choose the ramp: give one of them; see msh render --help"},
        {{"view", model, "--ramp=" + directory.File("ramp.dib"), "--bands=red,green,blue"},
         "msh: view: --bands and --ramp both choose the ramp: give one of them; see msh view --help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        RunOptions options;
        options.unset = {"DISPLAY"};
        options.set = {{"TMPDIR", temporary}};
        const RunResult refused = RunMsh(c.arguments, options);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.output, c.line + "\n");
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(std::filesystem::is_empty(temporary));
    }
}

TEST(BandedRender, ViewsAndRendersHelpNamesTheOption) {
    for (const char* command : {"view", "render"}) {
        SCOPED_TRACE(command);
        const RunResult help = RunMsh({command, "--help"});
        EXPECT_EQ(help.status, 0);
        for (const char* part : {"[--ramp FILE.dib | --bands DARK,MIDDLE,BRIGHT]", "#rrggbb", "CSS colour name"})
            EXPECT_NE(help.output.find(part), std::string::npos) << part << " in\n" << help.output;
    }
}

}  // namespace
