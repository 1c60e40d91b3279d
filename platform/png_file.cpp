/*
 * Encodes an RGB picture into a temporary file beside the target and renames it to path only once
 * it is complete, flushed to disk and closed, so a failed write leaves whatever path held before.
 * A failing step puts its reason in *error and makes the result false.
 */
#include "png_file.h"

#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The mode a new file gets from fopen: mkstemp's own 0600 would hide the
// picture from other users.
mode_t NewFileMode() {
    // The mask can only be read by setting it, hence the second call to put it back. A mask of 022
    // gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool WriteToStream(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& bottomUpRgb,
                   std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A negative stride: the buffer's first row is the picture's bottom one.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_write_to_stdio(&image, file, 0, bottomUpRgb.data(), stride, nullptr)) {
        *error = image.message;
        return false;
    }
    // fflush hands stdio's buffer to the system, which fsync then forces to disk; both must
    // precede the rename.
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool WritePngFile(const std::string& path, int width, int height, const std::vector<std::uint8_t>& bottomUpRgb,
                  std::string* error) {
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        *error = std::strerror(errno);
        return false;
    }
    bool written = false;
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        *error = std::strerror(errno);
        // Without a stream the descriptor is still ours to close; otherwise fclose closes it too.
        close(descriptor);
    } else {
        if (fchmod(descriptor, NewFileMode()) != 0) {
            *error = std::strerror(errno);
        } else {
            written = WriteToStream(file, width, height, bottomUpRgb, error);
        }
        // The stream is closed even after a failure, but the earlier reason in *error is then
        // kept.
        if (std::fclose(file) != 0 && written) {
            *error = std::strerror(errno);
            written = false;
        }
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = std::strerror(errno);
        written = false;
    }
    if (!written) unlink(temporary.c_str());
    return written;
}
