/*
 * Builds a whole uncompressed 24-bit bitmap in memory, then hands it to the stream of a
 * ReplacingFile in one write. The headers go out field by field through Put16 and Put32, low byte
 * first, so their order is the file format itself. Commit comes last, after the write has
 * succeeded.
 */
#include "bitmap_writer.h"

#include <cerrno>
#include <cstdio>

#include "little_endian.h"
#include "replacing_file.h"

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

void Put16(std::vector<unsigned char>& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t value) {
    unsigned char bytes[4];
    EncodeLittleEndian32(value, bytes);
    out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace

Status WriteBitmap24(const char* fileName, int width, int height, const std::vector<Rgb8>& pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * height)
        return Failure{"cannot write it: the picture's size and its pixels disagree"};
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, so stride is 16.
    const std::uint32_t stride = (std::uint32_t(width) * 3 + 3) / 4 * 4;
    const std::uint32_t dataOffset = kFileHeaderSize + kInfoHeaderSize;
    const std::uint32_t imageSize = stride * height;

    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    // The size of the whole file: a 5 x 2 picture gives 54 + 32 = 86.
    Put32(out, dataOffset + imageSize);
    Put32(out, 0);  // reserved
    Put32(out, dataOffset);
    Put32(out, kInfoHeaderSize);
    Put32(out, width);
    Put32(out, height);  // positive: rows stored bottom-up
    Put16(out, 1);       // planes
    Put16(out, 24);      // bits per pixel
    Put32(out, 0);       // uncompressed
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dots per inch, both ways
    Put32(out, 2835);
    Put32(out, 0);  // no palette
    Put32(out, 0);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const Rgb8& pixel = pixels[std::size_t(row) * width + x];
            out.push_back(pixel.blue);
            out.push_back(pixel.green);
            out.push_back(pixel.red);
        }
        out.resize(out.size() + (stride - std::uint32_t(width) * 3), 0);
    }

    // Cleared so that a failure cannot report an error left by an earlier call.
    errno = 0;
    ReplacingFile file(fileName);
    if (!file.stream()) return WriteFailure();
    // Written as one item, so a short write returns 0, not a partial count.
    if (std::fwrite(out.data(), out.size(), 1, file.stream()) != 1) return WriteFailure();
    return file.Commit();
}
