#include "png_reader.h"

#include <png.h>

#include <cstdio>

namespace {

// libpng reports errors by longjmp to here, so nothing in this frame may own
// memory: the rows go straight into the picture that the caller owns.
bool ReadInto(png_structp reader, png_infop info, std::FILE* file, PngFile& png) {
    if (setjmp(png_jmpbuf(reader))) return false;
    png_init_io(reader, file);
    png_read_info(reader, info);
    png.bitDepth = png_get_bit_depth(reader, info);
    png.colourType = png_get_color_type(reader, info);
    png.transparency = png_get_valid(reader, info, PNG_INFO_tRNS) != 0;
    const bool withAlpha = png.colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    if (png.bitDepth != 8 || !(withAlpha || png.colourType == PNG_COLOR_TYPE_RGB)) return true;
    Screenshot& picture = png.picture;
    picture.width = static_cast<int>(png_get_image_width(reader, info));
    picture.height = static_cast<int>(png_get_image_height(reader, info));
    const std::size_t channels = withAlpha ? 4 : 3, stride = std::size_t(picture.width) * channels;
    // An RGBA file's rows go to alpha first, which SplitAlpha then parts.
    std::vector<std::uint8_t>& rows = withAlpha ? png.alpha : picture.rgb;
    rows.resize(stride * picture.height);
    // An interlaced file's passes all land on the same rows.
    const int passes = png_set_interlace_handling(reader);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < picture.height; ++y) png_read_row(reader, &rows[std::size_t(y) * stride], nullptr);
    png_read_end(reader, nullptr);
    return true;
}

void SplitAlpha(PngFile& png) {
    if (png.colourType != PNG_COLOR_TYPE_RGB_ALPHA || png.bitDepth != 8) return;
    std::vector<std::uint8_t> rgba;
    rgba.swap(png.alpha);
    for (std::size_t pixel = 0; pixel < rgba.size() / 4; ++pixel) {
        png.picture.rgb.insert(png.picture.rgb.end(), &rgba[pixel * 4], &rgba[pixel * 4 + 3]);
        png.alpha.push_back(rgba[pixel * 4 + 3]);
    }
}

}  // namespace

bool ReadPngFile(const std::string& path, PngFile& png) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = reader ? png_create_info_struct(reader) : nullptr;
    const bool read = info && ReadInto(reader, info, file, png);
    png_destroy_read_struct(&reader, &info, nullptr);
    std::fclose(file);
    if (read) SplitAlpha(png);
    return read;
}
