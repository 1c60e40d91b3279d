// The bitmap (DIB) reader on small bitmaps built here, byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bitmap_builder.h"
#include "bitmap_image.h"
#include "fixtures.h"
#include "window_program.h"

namespace {

// The decoded height is compared with its sign, and the pixels with the same list for every
// sample, so the decoder must report the height as stored and leave the rows in file order rather
// than flip them.
TEST(BitmapReader, DecodesEveryHeaderDepthAndCompressionToTheStoredRowOrder) {
    for (const auto& [name, spec] : SampleBitmaps()) {
        SCOPED_TRACE(name);
        const Bytes file = Build(spec);
        const BitmapDecodeResult result = DecodeBitmap(file.data(), file.size());
        ASSERT_TRUE(result.image) << result.error;
        EXPECT_EQ(result.image->width, 3);
        EXPECT_EQ(result.image->height, spec.height);
        std::vector<Colour> expected = kPicture;
        // Sixteen-bit pixels can't hold the last colour exactly. A five-bit 16 out of 31 widens to
        // 132; with bit fields (compression 3) green is expected as a six-bit 32 out of 63, which
        // widens to 130.
        if (spec.bits == 16) expected[5] = Colour{132, static_cast<unsigned char>(spec.compression == 3 ? 130 : 132), 132};
        EXPECT_EQ(result.image->pixels, PixelsOf(expected));
    }
}

TEST(BitmapReader, OneBitPaletteAndRunLengthDeltas) {
    BitmapSpec oneBit;
    oneBit.width = 10;
    oneBit.height = 1;
    oneBit.bits = 1;
    oneBit.palette = {kBlue, kWhite};
    // The highest bit is the leftmost pixel: 1011 0000 gives white, blue, white, white and four
    // blues, then 01 gives blue and white. The last six bits lie past the tenth pixel.
    oneBit.data = Rows({{0b10110000, 0b01000000}});
    Bytes file = Build(oneBit);
    BitmapDecodeResult result = DecodeBitmap(file.data(), file.size());
    ASSERT_TRUE(result.image) << result.error;
    EXPECT_EQ(result.image->pixels,
              PixelsOf({kWhite, kBlue, kWhite, kWhite, kBlue, kBlue, kBlue, kBlue, kBlue, kWhite}));

    // A delta skips pixels, which stay black.
    BitmapSpec delta = Indexed(8, {0x01, 0, 0x00, 0x02, 0x01, 0x01, 0x01, 5, 0x00, 0x01});
    // Compression 1 is RLE8. One pixel of index 0 leaves the position at column 1 of the first
    // row; the delta 1, 1 moves it to column 2 of the second, so index 5 lands in the sixth pixel.
    delta.compression = 1;
    file = Build(delta);
    result = DecodeBitmap(file.data(), file.size());
    ASSERT_TRUE(result.image) << result.error;
    EXPECT_EQ(result.image->pixels, PixelsOf({kRed, kBlack, kBlack, kBlack, kBlack, kGrey}));
}

TEST(BitmapReader, BadBitmapsGiveTheirMessage) {
    std::vector<std::tuple<std::string, Bytes, const char*>> cases;
    auto add = [&](const std::string& name, const BitmapSpec& spec, const char* message) {
        cases.emplace_back(name, Build(spec), message);
    };
    // Most cases below start again from this bitmap, so that only the fields a case changes can be
    // why it is refused.
    BitmapSpec good;
    good.data = Bgr24();

    cases.emplace_back("empty file", Bytes{}, kBitmapUnknownFormat);
    // The header's size takes four bytes, so even a leading 40 doesn't identify a format here.
    cases.emplace_back("three bytes", Bytes{40, 0, 0}, kBitmapUnknownFormat);
    Bytes v4 = Build(good);
    // Byte 14, just after the file header, is the low byte of the info header's size.
    v4[14] = 108;
    cases.emplace_back("108-byte header", v4, kBitmapUnknownFormat);
    Bytes fileHeaderOnly = Build(good);
    // Two bytes short of a whole file header: the message is now the conversion error, not the
    // unknown format.
    fileHeaderOnly.resize(12);
    cases.emplace_back("file header cut short", fileHeaderOnly, kBitmapConversionError);
    Bytes headerCut = Build(good);
    headerCut.resize(30);
    cases.emplace_back("info header cut short", headerCut, kBitmapConversionError);

    BitmapSpec spec = good;
    spec.width = 0;
    add("width 0", spec, kBitmapConversionError);
    spec = good;
    spec.width = -3;
    add("negative width", spec, kBitmapConversionError);
    spec = good;
    spec.height = 0;
    add("height 0", spec, kBitmapConversionError);
    spec = good;
    spec.bits = 2;
    add("2 bits", spec, kBitmapConversionError);
    spec = good;
    spec.compression = 4;
    add("JPEG compression", spec, kBitmapConversionError);
    spec = good;
    spec.compression = 1;
    add("RLE8 at 24 bits", spec, kBitmapConversionError);
    spec = good;
    spec.data.pop_back();
    add("pixel data one byte short", spec, kBitmapConversionError);
    spec = good;
    spec.dataOffsetShift = 1000;
    add("data offset past the end", spec, kBitmapConversionError);
    spec = good;
    // Nearly 2^62 pixels; at three bytes each the size no longer fits a signed 64-bit integer.
    spec.width = 0x7FFFFFFF;
    spec.height = 0x7FFFFFFF;
    add("huge size, little data", spec, kBitmapConversionError);
    spec = good;
    // This height has no positive counterpart in 32 bits, so it can't simply be negated to count
    // rows.
    spec.height = INT32_MIN;
    add("most negative height", spec, kBitmapConversionError);
    spec = good;
    spec.compression = 3;
    spec.bits = 32;
    spec.fileHeader = false;
    // Three four-byte masks need 12 bytes after the header, and only 8 are left.
    spec.data.resize(8);
    add("bit fields without room for their masks", spec, kBitmapConversionError);

    spec = Indexed(8, Rows({{0, 1, 2}, {3, 4, 5}}));
    // With two palette entries, the third pixel's index 2 is the first one outside.
    spec.palette.resize(2);
    spec.colorsUsed = 2;
    add("index past the palette", spec, kBitmapConversionError);
    spec = Indexed(8, Rows({{0, 1, 2}, {3, 4, 5}}));
    spec.colorsUsed = 100000;
    add("palette past the end", spec, kBitmapConversionError);

    // A run of four in a row of three pixels.
    BitmapSpec rle = Indexed(8, {0x04, 1, 0x00, 0x01});
    rle.compression = 1;
    add("RLE run past the row", rle, kBitmapConversionError);
    // Both rows are filled, yet the closing 0, 1 is still required.
    rle.data = {0x03, 1, 0x00, 0x00, 0x03, 2};
    add("RLE without end of bitmap", rle, kBitmapConversionError);
    // The delta goes five rows on in an image of two.
    rle.data = {0x00, 0x02, 0x00, 0x05, 0x01, 1, 0x00, 0x01};
    add("RLE delta out of the image", rle, kBitmapConversionError);
    // Five literal indices are announced and two follow.
    rle.data = {0x00, 0x05, 1, 2};
    add("RLE absolute run cut short", rle, kBitmapConversionError);
    rle.data = {0x03, 1, 0x00, 0x01};
    // The stream itself is well formed; the negative height, meaning top-down rows, is what
    // run-length data can't have.
    rle.height = -2;
    add("RLE top-down", rle, kBitmapConversionError);
    // Run-length data may rightly be far shorter than its pixels, so the size has to be refused on
    // other grounds than a simple byte count. The height is positive again, which rules out the
    // top-down refusal.
    rle.height = 0x7FFFFF;
    rle.width = 0x7FFFFF;
    add("RLE huge size, little data", rle, kBitmapConversionError);

    for (const auto& [name, bytes, message] : cases) {
        SCOPED_TRACE(name);
        const BitmapDecodeResult result = DecodeBitmap(bytes.data(), bytes.size());
        EXPECT_FALSE(result.image);
        ASSERT_NE(result.error, nullptr);
        EXPECT_STREQ(result.error, message);
    }
}

TEST(BitmapReader, LoadReadsAFileAndReportsFailuresOnStandardError) {
    TemporaryDirectory directory;
    BitmapSpec spec;
    spec.data = Bgr24();
    WriteBytes(directory.File("good.dib"), Build(spec));
    // Only a header size of 124 in little-endian order, with no file header before it.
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
        // Each capture is closed by GetCapturedStderr before the next begins, so a case sees its
        // own message alone; a successful load must print nothing.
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
