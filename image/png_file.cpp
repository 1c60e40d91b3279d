#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>

#include "replacing_file.h"

namespace {

Status WriteToStream(std::FILE* file, int width, int height, int channels,
                     const std::vector<std::uint8_t>& bottomUpPixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A negative stride: the buffer's first row is the picture's bottom one.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    errno = 0;
    if (png_image_write_to_stdio(&image, file, 0, bottomUpPixels.data(), stride, nullptr)) return {};
    // libpng's "Write Error" hides the system's reason, which errno holds
    // from the failed write.
    if (std::ferror(file)) return WriteFailure();
    return Failure{std::string("cannot write it: ") + image.message};
}

}  // namespace

Status WritePngFile(const std::string& path, int width, int height, int channels,
                    const std::vector<std::uint8_t>& bottomUpPixels) {
    errno = 0;
    ReplacingFile file(path.c_str());
    if (!file.stream()) return WriteFailure();
    const Status written = WriteToStream(file.stream(), width, height, channels, bottomUpPixels);
    // Returning before Commit leaves path as it was, and keeps libpng's message as the reason.
    if (!written) return written;
    return file.Commit();
}
