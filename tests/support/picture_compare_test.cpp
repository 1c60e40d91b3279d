// SamePicture: sizes, the tolerance per channel, and what it says differs.
#include <gtest/gtest.h>

#include "picture_compare.h"

namespace {

// A width x height picture of one colour.
Screenshot Filled(int width, int height, std::uint8_t value) {
    // Three bytes per pixel, row after row, so pixel (x, y) starts at byte (y * width + x) * 3.
    Screenshot picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(std::size_t(width) * height * 3, value);
    return picture;
}

// Each case compares one variant with the same 3x2 base. A channel must differ by more than the
// tolerance to count, so one off passes at tolerance 1 and two off fails.
TEST(SamePicture, HoldsWithinTheToleranceAndSaysWhatDiffersBeyondIt) {
    const Screenshot base = Filled(3, 2, 100);
    Screenshot blueOneUp = base, greenTwoDown = base, twoPixels = base;
    // Byte 5 is (0 * 3 + 1) * 3 + 2, the blue of that pixel.
    blueOneUp.rgb[5] = 101;        // (1, 0)
    greenTwoDown.rgb[3 * 4 + 1] = 98;  // (1, 1)
    twoPixels.rgb[3 * 5] = 0;      // (2, 1)
    twoPixels.rgb[3 * 2 + 2] = 0;  // (2, 0), the first
    const struct {
        const char* name;
        Screenshot other;
        int tolerance;
        bool same;
        const char* difference;
    } cases[] = {
        {"equal", base, 0, true, ""},
        {"one off, tolerance 0", blueOneUp, 0, false,
         "1 pixels differ by more than 0; the first, (1, 0) is (100, 100, 100) and (100, 100, 101)"},
        {"one off, tolerance 1", blueOneUp, 1, true, ""},
        {"two off, tolerance 1", greenTwoDown, 1, false,
         "1 pixels differ by more than 1; the first, (1, 1) is (100, 100, 100) and (100, 98, 100)"},
        {"two pixels", twoPixels, 1, false,
         "2 pixels differ by more than 1; the first, (2, 0) is (100, 100, 100) and (100, 100, 0)"},
        {"wider", Filled(4, 2, 100), 255, false, "sizes differ: 3x2 and 4x2"},
        {"taller", Filled(3, 3, 100), 255, false, "sizes differ: 3x2 and 3x3"},
    };
    // No two bytes differ by more than 255, so the wider and taller cases, with that tolerance,
    // can fail only on size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string difference;
        EXPECT_EQ(SamePicture(base, c.other, c.tolerance, &difference), c.same);
        EXPECT_EQ(difference, c.difference);
        // The message is optional: with a null pointer the verdict must stay the same.
        EXPECT_EQ(SamePicture(base, c.other, c.tolerance, nullptr), c.same);
    }
}

}  // namespace
