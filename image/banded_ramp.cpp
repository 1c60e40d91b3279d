#include "banded_ramp.h"

#include <vector>

#include "shade_levels.h"

ImageRecord BandedRampImage(const RampBands& shown) {
    const int middleStart = RampTexelOf(kShadeMiddle, kRampWidth);
    const int brightStart = RampTexelOf(kShadeBright, kRampWidth);
    ImageRecord image;
    image.width = kRampWidth;
    image.height = 1;
    for (int texel = 0; texel < kRampWidth; ++texel) {
        const Rgb8 band = texel >= brightStart ? shown.bright : texel >= middleStart ? shown.middle : shown.dark;
        image.pixels.insert(image.pixels.end(), {band.blue, band.green, band.red});
    }
    return image;
}

Status WriteRampFile(const std::string& fileName, const RampBands& shown) {
    const ImageRecord image = BandedRampImage(shown);
    std::vector<Rgb8> row;
    for (std::size_t texel = 0; texel < image.pixels.size(); texel += 3)
        row.push_back(Rgb8{image.pixels[texel], image.pixels[texel + 1], image.pixels[texel + 2]});
    return WriteBitmap24(fileName.c_str(), image.width, image.height, row);
}
