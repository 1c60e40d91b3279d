// The bitmap (DIB) reader on small bitmaps built here, byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "bitmap_builder.h"
#include "bitmap_image.h"
#include "temporary_directory.h"

namespace {

// Each test describes a bitmap as a recipe, has the builder turn it into bytes and compares what
// the reader makes of them, either exact pixels or an exact failure message. The first three tests
// decode good and oversized images in memory, the fourth gathers spoiled inputs in one table, and
// the last goes through real files and standard error. No state is shared between tests, so they
// can run in any order.
TEST(BitmapReader, DecodesEveryHeaderDepthAndCompressionToTheStoredRowOrder) {
    for (const auto& [name, recipe] : SampleBitmaps()) {
        SCOPED_TRACE(name);
        const Bytes file = Build(recipe);
        const Result<ImageRecord> result = DecodeBitmap(file.data(), file.size());
        ASSERT_TRUE(result) << result.reason();
        EXPECT_EQ(result->width, 3);
        EXPECT_EQ(result->height, recipe.height);
        std::vector<Colour> expected = kPicture;
        // Sixteen-bit pixels are too coarse to give this grey back exactly. A five-bit 16 widens
        // to 16 * 8 + 16 / 4 = 132; with bit fields green has six bits, and 32 widens to 32 * 4 +
        // 32 / 16 = 130.
        if (recipe.bits == 16) expected[5] = Colour{132, static_cast<unsigned char>(recipe.compression == 3 ? 130 : 132), 132};
        EXPECT_EQ(result->pixels, PixelsOf(expected));
    }
}

TEST(BitmapReader, OneBitPaletteAndRunLengthDeltas) {
    BitmapRecipe oneBit;
    oneBit.width = 10;
    oneBit.height = 1;
    oneBit.bits = 1;
    oneBit.palette = {kBlue, kWhite};
    // The highest bit is the leftmost pixel and a set bit picks palette entry 1, white. Ten pixels
    // take the whole first byte and the top two bits of the second; the other six bits are
    // padding.
    oneBit.data = Rows({{0b10110000, 0b01000000}});
    Bytes file = Build(oneBit);
    Result<ImageRecord> result = DecodeBitmap(file.data(), file.size());
    ASSERT_TRUE(result) << result.reason();
    EXPECT_EQ(result->pixels,
              PixelsOf({kWhite, kBlue, kWhite, kWhite, kBlue, kBlue, kBlue, kBlue, kBlue, kWhite}));

    // A delta skips pixels, which stay black.
    BitmapRecipe delta = Indexed(8, {0x01, 0, 0x00, 0x02, 0x01, 0x01, 0x01, 5, 0x00, 0x01});
    // Traced on three columns: one pixel of index 0 leaves the position at column 1 of row 0, the
    // delta moves it one right and one row on, and index 5 lands at column 2 of row 1, which is
    // pixel 5.
    delta.compression = 1;
    file = Build(delta);
    result = DecodeBitmap(file.data(), file.size());
    ASSERT_TRUE(result) << result.reason();
    EXPECT_EQ(result->pixels, PixelsOf({kRed, kBlack, kBlack, kBlack, kBlack, kGrey}));
}

// End-of-line codes skip whole rows in two bytes, so the size of the data
// says nothing about the image's: only the pixel limit bounds it.
TEST(BitmapReader, RunLengthImagesAreBoundedByTheirPixelsNotByTheirData) {
    const struct {
        const char* name;
        std::int32_t width, height;
        bool decoded;
    } cases[] = {
        {"300 x 300 of line ends", 300, 300, true},
        {"the largest image, one line end", 4096, 4096, true},
        {"one row more than the largest", 4096, 4097, false},
    };
    // The last two cases sit exactly at the limit and one row (4096 pixels) above it, so a changed
    // limit has to stop the test here.
    ASSERT_EQ(kMaxBitmapPixels, 4096u * 4096u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data;
        // For 300 rows, 299 line ends reach the last row, so 600 bytes of data stand for 270,000
        // bytes of pixels. The larger images end after one line end, with nearly all their rows
        // unvisited.
        const int lineEnds = c.width == 300 ? c.height - 1 : 1;
        for (int row = 0; row < lineEnds; ++row) data.insert(data.end(), {0x00, 0x00});
        data.insert(data.end(), {0x00, 0x01});
        BitmapRecipe recipe = Indexed(8, data);
        recipe.compression = 1;
        recipe.width = c.width;
        recipe.height = c.height;
        const Bytes file = Build(recipe);
        const Result<ImageRecord> result = DecodeBitmap(file.data(), file.size());
        ASSERT_EQ(bool(result), c.decoded) << result.reason();
        // A refused image has no pixels to look at, so the loop must move on before the result is
        // dereferenced.
        if (!c.decoded) {
            EXPECT_EQ(result.reason(), kBitmapConversionError);
            continue;
        }
        // Skipped pixels are black.
        EXPECT_EQ(result->pixels, Bytes(std::size_t(c.width) * c.height * 3, 0));
    }
}

TEST(BitmapReader, BadBitmapsGiveTheirMessage) {
    std::vector<std::tuple<std::string, Bytes, const char*>> cases;
    BitmapRecipe good;
    good.data = Bgr24();

    // Neither input holds the four bytes of a header size, so the format can't even be told.
    cases.emplace_back("empty file", Bytes{}, kBitmapUnknownFormat);
    cases.emplace_back("three bytes", Bytes{40, 0, 0}, kBitmapUnknownFormat);
    Bytes v4 = Build(good);
    // Byte 14 follows the 14-byte file header and is the low byte of the info header's size: 40
    // becomes 108.
    v4[14] = 108;
    cases.emplace_back("108-byte header", v4, kBitmapUnknownFormat);
    Bytes fileHeaderOnly = Build(good);
    // Twelve bytes keep the file's signature but not the whole 14-byte header, so this counts as a
    // damaged bitmap, not an unknown format.
    fileHeaderOnly.resize(12);
    cases.emplace_back("file header cut short", fileHeaderOnly, kBitmapConversionError);
    Bytes headerCut = Build(good);
    // Of the 40-byte info header only 30 - 14 = 16 bytes are left.
    headerCut.resize(30);
    cases.emplace_back("info header cut short", headerCut, kBitmapConversionError);

    // Each change spoils the good 24-bit recipe (or replaces it) so that it
    // can't be turned into RGB.
    const Bytes indexedRows = Rows({{0, 1, 2}, {3, 4, 5}});
    auto rle8 = [](Bytes data) {
        BitmapRecipe recipe = Indexed(8, std::move(data));
        recipe.compression = 1;
        return recipe;
    };
    // The lambdas that capture do so by reference, so indexedRows and rle8 must outlive the loop
    // that calls them.
    const struct {
        const char* name;
        std::function<void(BitmapRecipe&)> change;
    } unconvertible[] = {
        {"width 0", [](BitmapRecipe& r) { r.width = 0; }},
        {"negative width", [](BitmapRecipe& r) { r.width = -3; }},
        {"height 0", [](BitmapRecipe& r) { r.height = 0; }},
        {"2 bits", [](BitmapRecipe& r) { r.bits = 2; }},
        {"JPEG compression", [](BitmapRecipe& r) { r.compression = 4; }},
        {"RLE8 at 24 bits", [](BitmapRecipe& r) { r.compression = 1; }},
        {"pixel data one byte short", [](BitmapRecipe& r) { r.data.pop_back(); }},
        {"data offset past the end", [](BitmapRecipe& r) { r.dataOffsetShift = 1000; }},
        {"huge size, little data", [](BitmapRecipe& r) { r.width = r.height = 0x7FFFFFFF; }},
        {"most negative height", [](BitmapRecipe& r) { r.height = INT32_MIN; }},
        {"bit fields without room for their masks",
         [](BitmapRecipe& r) {
             // Three colour masks of four bytes need 12 bytes, and the data is cut to 8.
             r.compression = 3;
             r.bits = 32;
             r.fileHeader = false;
             r.data.resize(8);
         }},
        {"index past the palette",
         [&](BitmapRecipe& r) {
             // The rows use indices 0 to 5, so with two colours index 2 is the first without an
             // entry.
             r = Indexed(8, indexedRows);
             r.palette.resize(2);
             r.colorsUsed = 2;
         }},
        {"palette past the end",
         [&](BitmapRecipe& r) {
             r = Indexed(8, indexedRows);
             // At four bytes a colour, the palette would claim 400,000 bytes.
             r.colorsUsed = 100000;
         }},
        {"RLE run past the row", [&](BitmapRecipe& r) { r = rle8({0x04, 1, 0x00, 0x01}); }},
        {"RLE without end of bitmap", [&](BitmapRecipe& r) { r = rle8({0x03, 1, 0x00, 0x00, 0x03, 2}); }},
        {"RLE delta out of the image",
         [&](BitmapRecipe& r) { r = rle8({0x00, 0x02, 0x00, 0x05, 0x01, 1, 0x00, 0x01}); }},
        {"RLE absolute run cut short", [&](BitmapRecipe& r) { r = rle8({0x00, 0x05, 1, 2}); }},
        {"RLE top-down",
         [&](BitmapRecipe& r) {
             // The run itself is well formed; the negative height alone must cause the refusal.
             r = rle8({0x03, 1, 0x00, 0x01});
             r.height = -2;
         }},
        {"RLE huge size, little data",
         [&](BitmapRecipe& r) {
             r = rle8({0x03, 1, 0x00, 0x01});
             r.width = r.height = 0x7FFFFF;
         }},
    };
    for (const auto& c : unconvertible) {
        // A fresh copy for each case keeps one change from leaking into the next.
        BitmapRecipe recipe = good;
        c.change(recipe);
        cases.emplace_back(c.name, Build(recipe), kBitmapConversionError);
    }

    for (const auto& [name, bytes, message] : cases) {
        SCOPED_TRACE(name);
        const Result<ImageRecord> result = DecodeBitmap(bytes.data(), bytes.size());
        EXPECT_FALSE(result);
        EXPECT_EQ(result.reason(), message);
    }
}

TEST(BitmapReader, LoadReadsAFileAndReportsFailuresOnStandardError) {
    TemporaryDirectory directory;
    BitmapRecipe recipe;
    recipe.data = Bgr24();
    WriteBytes(directory.File("good.dib"), Build(recipe));
    // The four bytes are a little-endian header size of 124, enough to be refused by size alone.
    WriteBytes(directory.File("v5.dib"), {124, 0, 0, 0});

    const struct {
        std::string file;
        bool loads;
        std::string message;
    } cases[] = {
        {"good.dib", true, ""},
        {"missing.dib", false, "Error: Failed to open DIB file " + directory.File("missing.dib") + ".\n"},
        {"", false, "Error: Failed to open DIB file " + directory.path() + "/.\n"},  // a folder
        {"v5.dib", false, "Error: Unknown DIB file format.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Only one capture can be open at a time, so it is closed again before anything else is
        // checked. The good file expects an empty text: a successful load prints nothing.
        testing::internal::CaptureStderr();
        const auto image = LoadBitmapImage(directory.File(c.file).c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(bool(image), c.loads);
        if (image) {
            EXPECT_EQ(image->pixels, PixelsOf(kPicture));
        }
    }
}

}  // namespace
