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
    if (png.bitDepth != 8 || png.colourType != PNG_COLOR_TYPE_RGB) return true;
    Screenshot& picture = png.picture;
    picture.width = static_cast<int>(png_get_image_width(reader, info));
    picture.height = static_cast<int>(png_get_image_height(reader, info));
    picture.rgb.resize(std::size_t(picture.width) * picture.height * 3);
    // An interlaced file's passes all land on the same rows.
    const int passes = png_set_interlace_handling(reader);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < picture.height; ++y)
            png_read_row(reader, &picture.rgb[std::size_t(y) * picture.width * 3], nullptr);
    png_read_end(reader, nullptr);
    return true;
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
    return read;
}
