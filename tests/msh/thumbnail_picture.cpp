/*
 * Turns a written thumbnail into pixel counts and drawn bounds, then checks them. ReadThumbnail
 * has to run first, since it fills the picture and the bounds that Describe and ExpectThumbnailOf
 * go by. Counts and means take in fully opaque pixels of exactly the given colour, so a blended
 * pixel adds to none of them.
 */
#include "thumbnail_picture.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <filesystem>

namespace {

bool Same(Pixel a, Pixel b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

}  // namespace

long ThumbnailPicture::CountOf(Pixel colour) const {
    long count = 0;
    for (int y = 0; y < png.picture.height; ++y)
        for (int x = 0; x < png.picture.width; ++x) count += Opaque(x, y) && Same(png.picture.At(x, y), colour);
    return count;
}

// Row 0 is the top, so a larger mean lies lower in the picture: pixels in rows 2, 2 and 5 give 9 /
// 3 = 3.
double ThumbnailPicture::MeanRowOf(Pixel colour) const {
    double rows = 0;
    long count = 0;
    for (int y = 0; y < png.picture.height; ++y)
        for (int x = 0; x < png.picture.width; ++x)
            if (Opaque(x, y) && Same(png.picture.At(x, y), colour)) rows += y, ++count;
    return count ? rows / double(count) : -1;
}

std::string ThumbnailPicture::Describe() const {
    return std::to_string(png.picture.width) + "x" + std::to_string(png.picture.height) + ", drawn in columns " +
           std::to_string(left) + " to " + std::to_string(right) + ", rows " + std::to_string(top) + " to " +
           std::to_string(bottom) + "; bright " + std::to_string(CountOf(kThumbnailBright)) + ", middle " +
           std::to_string(CountOf(kThumbnailMiddle)) + ", dark " + std::to_string(CountOf(kThumbnailDark)) +
           ", outline " + std::to_string(CountOf(kThumbnailOutline)) + " pixels";
}

ThumbnailPicture ReadThumbnail(const std::string& path, FailurePictures& pictures) {
    ThumbnailPicture thumbnail;
    thumbnail.read = ReadPngFile(path, thumbnail.png);
    EXPECT_TRUE(thumbnail.read) << path;
    // Leaves before alpha is looked up or the picture kept; the bounds stay 0 and -1, so Width()
    // and Height() give 0.
    if (!thumbnail.read || thumbnail.png.colourType != PNG_COLOR_TYPE_RGBA) return thumbnail;
    const Screenshot& picture = thumbnail.png.picture;
    pictures.Keep(std::filesystem::path(path).filename().string(), picture);
    // Start past the last column and row so that the first opaque pixel lowers both. If a 64 by 64
    // picture has none, left stays 64 and right -1.
    thumbnail.left = picture.width;
    thumbnail.top = picture.height;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (thumbnail.Opaque(x, y))
                thumbnail.left = std::min(thumbnail.left, x), thumbnail.right = std::max(thumbnail.right, x),
                thumbnail.top = std::min(thumbnail.top, y), thumbnail.bottom = std::max(thumbnail.bottom, y);
    return thumbnail;
}

// A failed ASSERT leaves this function but not the calling test. The size has to be proven before
// the loops, which index alpha by size without a bounds check.
void ExpectThumbnailOf(const ThumbnailPicture& thumbnail, int size) {
    ASSERT_TRUE(thumbnail.read);
    ASSERT_EQ(thumbnail.png.colourType, PNG_COLOR_TYPE_RGBA);
    const Screenshot& picture = thumbnail.png.picture;
    ASSERT_EQ(picture.width, size);
    ASSERT_EQ(picture.height, size);
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
        EXPECT_EQ(thumbnail.png.alpha.at(std::size_t(y) * size + x), 0) << "corner " << x << ", " << y;
    long stray = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t alpha = thumbnail.png.alpha[std::size_t(y) * size + x];
            const Pixel p = picture.At(x, y);
            const bool drawn = Same(p, kThumbnailDark) || Same(p, kThumbnailMiddle) || Same(p, kThumbnailBright) ||
                               Same(p, kThumbnailOutline);
            // Alpha 0 passes with any colour and 255 with one of the four; an alpha of 128, as
            // from a smoothed edge, is stray.
            stray += alpha != 0 && (alpha != 255 || !drawn);
        }
    EXPECT_EQ(stray, 0) << "pixels neither see-through nor a band's or the outline's; " << thumbnail.Describe();
    EXPECT_GT(thumbnail.CountOf(kThumbnailBright), 0) << thumbnail.Describe();
    EXPECT_GT(thumbnail.CountOf(kThumbnailMiddle), 0) << thumbnail.Describe();
    EXPECT_GT(thumbnail.CountOf(kThumbnailOutline), 0) << thumbnail.Describe();
    // Framed seen, the model fills the square to its margin on its longer side.
    const int drawn = std::max(thumbnail.right - thumbnail.left, thumbnail.bottom - thumbnail.top) + 1;
    // Both bounds are inclusive, hence the + 1: at size 128 the limit is 108.8, so columns 10 to
    // 118, 109 pixels, just pass.
    EXPECT_GE(drawn, 0.85 * size) << thumbnail.Describe();
}
