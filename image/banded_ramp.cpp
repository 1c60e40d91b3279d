/*
 * Builds one row of stored colours from three bands, then either unpacks it into an ImageRecord or
 * writes it as a bitmap, so both outputs share the same texels.
 */
#include "banded_ramp.h"

#include "shade_levels.h"

namespace {

// Shown {122, 58, 46} is stored as {46, 58, 122}; a second exchange restores it.
Rgb8 AsStored(Rgb8 shown) { return Rgb8{shown.blue, shown.green, shown.red}; }

}  // namespace

std::vector<Rgb8> BandedRampRow(const RampBands& shown) {
    const int middleStart = RampTexelOf(kShadeMiddle, kRampWidth);
    const int brightStart = RampTexelOf(kShadeBright, kRampWidth);
    std::vector<Rgb8> row;
    for (int texel = 0; texel < kRampWidth; ++texel) {
        // Bright is tested first: a texel that reaches both starts would otherwise get the middle
        // colour.
        const Rgb8 band = texel >= brightStart ? shown.bright : texel >= middleStart ? shown.middle : shown.dark;
        row.push_back(AsStored(band));
    }
    return row;
}

ImageRecord BandedRampImage(const RampBands& shown) {
    ImageRecord image;
    image.width = kRampWidth;
    image.height = 1;
    for (const Rgb8 texel : BandedRampRow(shown))
        image.pixels.insert(image.pixels.end(), {texel.red, texel.green, texel.blue});
    return image;
}

Status WriteRampFile(const std::string& fileName, const RampBands& shown) {
    return WriteBitmap24(fileName.c_str(), kRampWidth, 1, BandedRampRow(shown));
}
