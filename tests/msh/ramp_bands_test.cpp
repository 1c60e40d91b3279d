// msh ramp --bands, run as a user runs it: the texts of three colours, good
// and bad, and the ramp they make, read back texel by texel.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "bitmap_image.h"
#include "fixtures.h"
#include "msh_run.h"
#include "temporary_directory.h"

namespace {

struct Colour {
    int red, green, blue;
    bool operator==(const Colour& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
};
std::ostream& operator<<(std::ostream& out, const Colour& c) {
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

// The colour that the viewer shows for a texel: it uploads the reader's red,
// green, blue bytes as blue, green, red (shade_ramp.h).
Colour ShownAt(const ImageRecord& ramp, int texel) {
    const unsigned char* stored = &ramp.pixels.at(std::size_t(texel) * 3);
    return {stored[2], stored[1], stored[0]};
}

// The viewer's levels 0, 0.3 and 0.6 pick texels floor(level * 16): 0, 4
// and 9. A texel between two levels' belongs to the lower level's band.
Colour BandOf(int texel, Colour dark, Colour middle, Colour bright) {
    return texel >= 9 ? bright : texel >= 4 ? middle : dark;
}

TEST(RampBands, EachTexelShowsItsBandsColour) {
    const auto shipped = LoadBitmapImage(ShippedRampPath().c_str());
    ASSERT_TRUE(shipped);
    ASSERT_EQ(shipped->width, 16) << "the levels' texels above are those of a ramp 16 wide";
    const struct {
        const char* text;
        Colour dark, middle, bright;
    } cases[] = {
        {"red,#00ff00,blue", {255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
        {"#A0b1C2,#FFFFFF,#0a0B0c", {0xa0, 0xb1, 0xc2}, {255, 255, 255}, {10, 11, 12}},  // hex in any case
        {"RebeccaPurple,LIGHTGOLDENRODYELLOW,Grey", {0x66, 0x33, 0x99}, {0xfa, 0xfa, 0xd2}, {128, 128, 128}},
        // The first and the last name of the table; CSS's green, not X11's.
        {"aliceblue,yellowgreen,green", {0xf0, 0xf8, 0xff}, {0x9a, 0xcd, 0x32}, {0, 128, 0}},
        {" navy ,\tteal\t, #123456 ", {0, 0, 128}, {0, 128, 128}, {0x12, 0x34, 0x56}},  // blanks around
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TemporaryDirectory directory;
        const std::string out = directory.File("bands.dib");
        const RunResult made = RunMsh({"ramp", out, "--bands", c.text});
        ASSERT_EQ(made.status, 0) << made.output;
        EXPECT_EQ(made.output, "");
        const auto ramp = LoadBitmapImage(out.c_str());
        ASSERT_TRUE(ramp);
        ASSERT_EQ(ramp->width, shipped->width);
        ASSERT_EQ(ramp->height, 1);
        for (int texel = 0; texel < ramp->width; ++texel)
            EXPECT_EQ(ShownAt(*ramp, texel), BandOf(texel, c.dark, c.middle, c.bright)) << "texel " << texel;
    }
}

// The shipped ramp follows the same bands: its own colours, as shown.
TEST(RampBands, TheShippedRampHasTheSameBands) {
    const auto shipped = LoadBitmapImage(ShippedRampPath().c_str());
    ASSERT_TRUE(shipped);
    for (int texel = 0; texel < shipped->width; ++texel)
        EXPECT_EQ(ShownAt(*shipped, texel), BandOf(texel, {122, 58, 46}, {232, 136, 54}, {255, 218, 128}))
            << "texel " << texel;
}

// The file's bytes as msh wrote them when the bands went through a file only:
// the web page uploads the same ramp without one, and files stay as they were.
TEST(RampBands, TheFileHasTheBytesItAlwaysHad) {
    const Bytes header = {
        'B',  'M',  0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00,  // file header
        0x28, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00,  // 16 x 1,
        0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x13, 0x0b, 0x00, 0x00,  // 24 bits
        0x13, 0x0b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    // Each texel's bytes are its band's shown red, green, blue: a bitmap
    // stores blue first, and the viewer shows the stored colour with red and
    // blue exchanged.
    const Bytes texels = {
        0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0x10, 0x20, 0x30,                    // dark
        0x40, 0x50, 0x60, 0x40, 0x50, 0x60, 0x40, 0x50, 0x60, 0x40, 0x50, 0x60, 0x40, 0x50, 0x60,  // middle
        0x70, 0x80, 0x90, 0x70, 0x80, 0x90, 0x70, 0x80, 0x90, 0x70, 0x80, 0x90,                    // bright
        0x70, 0x80, 0x90, 0x70, 0x80, 0x90, 0x70, 0x80, 0x90,
    };
    Bytes expected = header;
    expected.insert(expected.end(), texels.begin(), texels.end());
    TemporaryDirectory directory;
    const std::string out = directory.File("bands.dib");
    const RunResult made = RunMsh({"ramp", out, "--bands", "#102030,#405060,#708090"});
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_EQ(ReadBytes(out), expected);
}

// One line naming the bad part, status 2, and no ramp written.
TEST(RampBands, ABadListIsOneLineAndNoRamp) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"red,green", "--bands takes three colours, DARK,MIDDLE,BRIGHT, not 'red,green'"},
        {"red,green,blue,white", "--bands takes three colours, DARK,MIDDLE,BRIGHT, not 'red,green,blue,white'"},
        {"red,green,blue,", "--bands takes three colours, DARK,MIDDLE,BRIGHT, not 'red,green,blue,'"},
        {"red;green;blue", "--bands takes three colours, DARK,MIDDLE,BRIGHT, not 'red;green;blue'"},
        {"bleu,green,blue", "--bands: DARK 'bleu' is neither #rrggbb nor a CSS colour name"},
        {"red,,blue", "--bands: MIDDLE '' is neither #rrggbb nor a CSS colour name"},
        {"red,green,transparent", "--bands: BRIGHT 'transparent' is neither #rrggbb nor a CSS colour name"},
        {"red,light blue,blue", "--bands: MIDDLE 'light blue' is neither #rrggbb nor a CSS colour name"},
        {"#f00,green,blue", "--bands: DARK '#f00' is neither #rrggbb nor a CSS colour name"},
        {"#ff00000,green,blue", "--bands: DARK '#ff00000' is neither #rrggbb nor a CSS colour name"},
        {"red,#00gg00,blue", "--bands: MIDDLE '#00gg00' is neither #rrggbb nor a CSS colour name"},
        {"red,00ff00,blue", "--bands: MIDDLE '00ff00' is neither #rrggbb nor a CSS colour name"},
        {"red,# 00ff0,blue", "--bands: MIDDLE '# 00ff0' is neither #rrggbb nor a CSS colour name"},
        // A colour can't forge a second line.
        {"red,gr\neen,blue", "--bands: MIDDLE 'gr\\x0Aeen' is neither #rrggbb nor a CSS colour name"},
    };
    TemporaryDirectory directory;
    const std::string out = directory.File("bands.dib");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const RunResult refused = RunMsh({"ramp", out, "--bands", c.text});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.output, std::string("msh: ramp: ") + c.reason + "; see msh ramp --help\n");
    }
    const RunResult twice = RunMsh({"ramp", out, "--bands", "red,green,blue", "--bands=red,green,blue"});
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.output, "msh: ramp: --bands is given twice; see msh ramp --help\n");
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

// view's and render's help, where there are such commands: banded_render_test.
TEST(RampBands, TheHelpNamesTheOptionAndTheColoursForms) {
    const RunResult help = RunMsh({"ramp", "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"ramp OUT.dib [--bands DARK,MIDDLE,BRIGHT]", "#rrggbb", "CSS colour name"})
        EXPECT_NE(help.output.find(part), std::string::npos) << part << " in\n" << help.output;
}

}  // namespace
