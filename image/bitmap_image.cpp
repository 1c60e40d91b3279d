/*
 * Turns the bytes of a bitmap, with or without a file header, into tightly packed 8-bit red, green
 * and blue. ReadLayout checks the headers first, and the decoders rely on what it has established.
 * DecodeBitmap then allocates a black image and passes it, wrapped in a PixelWriter, to the
 * decoder that fits the compression. Rows stay in the order in which they are stored; the height
 * keeps its sign in the result, so a caller can tell which way up they run. Failures travel up as
 * fixed messages, and only LoadBitmapImage prints them.
 */
#include "bitmap_image.h"

#include <cstdint>
#include <cstdio>
#include <new>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::size_t kBitFieldMasksSize = 12;

enum Compression : std::uint32_t { kUncompressed = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

struct Rgb {
    unsigned char red, green, blue;
};

// Bounds-checked little-endian reads from the file's bytes.
class Bytes {
public:
    Bytes(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t size() const { return size_; }
    // Subtracts instead of adding, so that a huge offset or length from the file can't wrap round.
    // With 10 bytes, (8, 2) and (10, 0) fit, but (8, 3) does not.
    bool Has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    // At, U16 and U32 check nothing themselves: the caller must have established the range,
    // through Has or ReadLayout's size check.
    unsigned char At(std::size_t offset) const { return data_[offset]; }
    std::uint32_t U16(std::size_t offset) const {
        return std::uint32_t(data_[offset]) | std::uint32_t(data_[offset + 1]) << 8;
    }
    std::uint32_t U32(std::size_t offset) const {
        return U16(offset) | U16(offset + 2) << 16;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
};

// One colour channel's bits within a pixel, scaled to 0..255. The mask 0x7C00 gives shift 10 and
// maximum 31; the pixel 0x4000 then holds 16, which becomes (16 * 255 + 15) / 31 = 132.
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;

    explicit ChannelMask(std::uint32_t bits) : mask(bits) {
        // With no bit set, the search below would never end. maximum stays 0, which Extract
        // answers with 0 instead of dividing by it.
        if (mask == 0) return;
        while (!((mask >> shift) & 1u)) ++shift;
        maximum = mask >> shift;
    }
    unsigned char Extract(std::uint32_t value) const {
        if (maximum == 0) return 0;
        // 64 bits, because a mask may cover up to 32 bits and the product with 255 would overflow.
        const std::uint64_t channel = (value & mask) >> shift;
        return static_cast<unsigned char>((channel * 255 + maximum / 2) / maximum);
    }
};

// What the decoders need to know of the headers. rows is the height without its sign, for loops
// and bounds; height keeps the sign for the result.
struct Layout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t rows = 0;
    unsigned bitCount = 0;
    std::uint32_t compression = kUncompressed;
    ChannelMask masks[3] = {ChannelMask(0), ChannelMask(0), ChannelMask(0)};
    std::vector<Rgb> palette;
    std::size_t dataOffset = 0;
};

bool SupportedEncoding(unsigned bitCount, std::uint32_t compression) {
    switch (compression) {
        case kUncompressed:
            return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                   bitCount == 24 || bitCount == 32;
        case kRle8: return bitCount == 8;
        case kRle4: return bitCount == 4;
        case kBitFields: return bitCount == 16 || bitCount == 32;
        default: return false;
    }
}

// Fills layout from the headers, masks and palette; returns the failure
// message or null.
const char* ReadLayout(const Bytes& file, Layout& layout) {
    std::size_t header = 0;
    bool hasFileHeader = false;
    if (file.Has(0, 2) && file.At(0) == 'B' && file.At(1) == 'M') {
        if (!file.Has(0, kFileHeaderSize)) return kBitmapConversionError;
        header = kFileHeaderSize;
        hasFileHeader = true;
    }
    if (!file.Has(header, 4)) return kBitmapUnknownFormat;
    const std::uint32_t headerSize = file.U32(header);
    if (headerSize != kCoreHeaderSize && headerSize != kInfoHeaderSize) return kBitmapUnknownFormat;
    // Covers every header field read below, so those reads need no checks of their own.
    if (!file.Has(header, headerSize)) return kBitmapConversionError;

    std::uint32_t colorsUsed = 0;
    std::size_t paletteEntrySize = 3;
    if (headerSize == kCoreHeaderSize) {
        // The core header has 16-bit sizes, which can't be negative, and no compression field, so
        // the layout's default of uncompressed stands. Its palette entries take three bytes
        // instead of four.
        layout.width = static_cast<std::int32_t>(file.U16(header + 4));
        layout.height = static_cast<std::int32_t>(file.U16(header + 6));
        layout.bitCount = file.U16(header + 10);
    } else {
        layout.width = static_cast<std::int32_t>(file.U32(header + 4));
        layout.height = static_cast<std::int32_t>(file.U32(header + 8));
        layout.bitCount = file.U16(header + 14);
        layout.compression = file.U32(header + 16);
        colorsUsed = file.U32(header + 32);
        paletteEntrySize = 4;
    }
    // INT32_MIN has no positive counterpart, so taking its absolute value below would overflow.
    if (layout.width <= 0 || layout.height == 0 || layout.height == INT32_MIN)
        return kBitmapConversionError;
    if (!SupportedEncoding(layout.bitCount, layout.compression)) return kBitmapConversionError;
    const bool runLength = layout.compression == kRle8 || layout.compression == kRle4;
    if (runLength && layout.height < 0) return kBitmapConversionError;  // RLE is bottom-up only
    layout.rows = static_cast<std::uint32_t>(layout.height < 0 ? -layout.height : layout.height);

    std::uint64_t position = header + headerSize;
    std::uint32_t masks[3] = {0, 0, 0};
    // The masks lie between header and palette, so position has to move past them. Without masks
    // in the file, 16-bit pixels have five bits a channel and 32-bit ones eight, their top byte
    // unused.
    if (layout.compression == kBitFields) {
        if (!file.Has(position, kBitFieldMasksSize)) return kBitmapConversionError;
        for (int i = 0; i < 3; ++i) masks[i] = file.U32(position + 4 * i);
        position += kBitFieldMasksSize;
    } else if (layout.bitCount == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (layout.bitCount == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    for (int i = 0; i < 3; ++i) layout.masks[i] = ChannelMask(masks[i]);

    // A colour count of 0 stands for a full palette: 256 entries at 8 bits, none above that.
    const std::uint64_t indexable = layout.bitCount <= 8 ? (1u << layout.bitCount) : 0;
    const std::uint64_t paletteEntries =
        colorsUsed != 0 ? colorsUsed : indexable;
    if (!file.Has(position, paletteEntries * paletteEntrySize)) return kBitmapConversionError;
    // Entries that no index can reach are skipped but still counted in position: 20 entries at 4
    // bits keep 16 and move on by all 80 bytes. A palette shorter than full is accepted here, and
    // PutIndex refuses the indices it lacks.
    const std::uint64_t kept = paletteEntries < indexable ? paletteEntries : indexable;
    for (std::uint64_t i = 0; i < kept; ++i) {
        const std::size_t entry = position + i * paletteEntrySize;
        // The file stores blue first.
        layout.palette.push_back(Rgb{file.At(entry + 2), file.At(entry + 1), file.At(entry)});
    }
    position += paletteEntries * paletteEntrySize;

    const std::uint64_t dataOffset = hasFileHeader ? file.U32(10) : position;
    // An offset equal to the size passes; a larger one would make the subtraction in the size
    // check below wrap.
    if (!file.Has(dataOffset, 0)) return kBitmapConversionError;
    layout.dataOffset = static_cast<std::size_t>(dataOffset);

    // Run-length data can skip whole rows in two bytes, so only this limit
    // keeps the header from deciding how much memory the image takes.
    if (std::uint64_t(layout.width) * layout.rows > kMaxBitmapPixels) return kBitmapConversionError;
    if (!runLength) {
        // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, hence 16 bytes.
        // As all rows are known to fit, DecodeUncompressed reads without further checks.
        const std::uint64_t stride = (std::uint64_t(layout.width) * layout.bitCount + 31) / 32 * 4;
        if (stride * layout.rows > file.size() - layout.dataOffset) return kBitmapConversionError;
    }
    return nullptr;
}

// The one place where pixels are stored, with the bounds check that both decoders rely on. The
// vector must already hold width * rows * 3 bytes.
class PixelWriter {
public:
    PixelWriter(const Layout& layout, std::vector<unsigned char>& pixels)
        : layout_(layout), pixels_(pixels) {}

    bool Put(std::uint64_t x, std::uint64_t row, Rgb colour) {
        if (x >= std::uint64_t(layout_.width) || row >= layout_.rows) return false;
        unsigned char* pixel = &pixels_[(row * layout_.width + x) * 3];
        pixel[0] = colour.red;
        pixel[1] = colour.green;
        pixel[2] = colour.blue;
        return true;
    }
    bool PutIndex(std::uint64_t x, std::uint64_t row, unsigned index) {
        if (index >= layout_.palette.size()) return false;
        return Put(x, row, layout_.palette[index]);
    }

private:
    const Layout& layout_;
    std::vector<unsigned char>& pixels_;
};

bool DecodeUncompressed(const Bytes& file, const Layout& layout, PixelWriter& out) {
    const std::size_t stride = (std::size_t(layout.width) * layout.bitCount + 31) / 32 * 4;
    for (std::uint32_t row = 0; row < layout.rows; ++row) {
        const std::size_t start = layout.dataOffset + row * stride;
        for (std::int32_t x = 0; x < layout.width; ++x) {
            const std::size_t bit = std::size_t(x) * layout.bitCount;
            const std::size_t at = start + bit / 8;
            bool ok = true;
            switch (layout.bitCount) {
                case 1:
                case 4:
                case 8: {
                    // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit
                    // 8 and shifts by 4; x = 3 starts at bit 12 and shifts by 0, both in the row's
                    // second byte.
                    const unsigned shift = 8 - layout.bitCount - bit % 8;
                    const unsigned index = (file.At(at) >> shift) & ((1u << layout.bitCount) - 1);
                    ok = out.PutIndex(x, row, index);
                    break;
                }
                case 24:
                    ok = out.Put(x, row, Rgb{file.At(at + 2), file.At(at + 1), file.At(at)});
                    break;
                default: {
                    const std::uint32_t value = layout.bitCount == 16 ? file.U16(at) : file.U32(at);
                    ok = out.Put(x, row, Rgb{layout.masks[0].Extract(value),
                                             layout.masks[1].Extract(value),
                                             layout.masks[2].Extract(value)});
                }
            }
            if (!ok) return false;
        }
    }
    return true;
}

// RLE8 and RLE4: runs, absolute runs and escapes (end of line, end of bitmap,
// delta). Rows fill in stored order. Pixels that the data skips stay black.
// A run or delta that leaves the image, or data that ends before the end of
// bitmap escape, is a conversion error.
bool DecodeRunLength(const Bytes& file, const Layout& layout, PixelWriter& out) {
    const bool fourBit = layout.compression == kRle4;
    // For RLE4 a byte holds two indices, high half first: a run of 5 with 0x12 gives 1, 2, 1, 2,
    // 1.
    auto indexAt = [&](unsigned byte, std::uint64_t i) -> unsigned {
        return fourBit ? (i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte;
    };
    std::uint64_t x = 0, row = 0;
    std::size_t at = layout.dataOffset;
    while (file.Has(at, 2)) {
        const unsigned count = file.At(at), value = file.At(at + 1);
        at += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                if (!out.PutIndex(x++, row, indexAt(value, i))) return false;
        } else if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (!file.Has(at, 2)) return false;
            x += file.At(at);
            row += file.At(at + 1);
            at += 2;
        } else {
            // An absolute run lists its indices one by one and is padded to an even number of
            // bytes: 5 indices take 5 bytes and a pad in RLE8, 3 and a pad in RLE4.
            const std::size_t bytes = fourBit ? (value + 1) / 2 : value;
            const std::size_t padded = bytes + bytes % 2;
            if (!file.Has(at, padded)) return false;
            for (unsigned i = 0; i < value; ++i) {
                const unsigned byte = file.At(at + (fourBit ? i / 2 : i));
                if (!out.PutIndex(x++, row, indexAt(byte, i))) return false;
            }
            at += padded;
        }
    }
    return false;
}

}  // namespace

Result<ImageRecord> DecodeBitmap(const unsigned char* bytes, std::size_t size) {
    const Bytes file(bytes, size);
    Layout layout;
    if (const char* error = ReadLayout(file, layout)) return Failure{error};

    ImageRecord image;
    image.width = layout.width;
    image.height = layout.height;
    const std::uint64_t byteCount = std::uint64_t(layout.width) * layout.rows * 3;
    try {
        // Past max_size, assign would throw std::length_error, which the handler below does not
        // catch.
        if (byteCount > image.pixels.max_size()) throw std::bad_alloc();
        image.pixels.assign(static_cast<std::size_t>(byteCount), 0);
    } catch (const std::bad_alloc&) {
        return Failure{kBitmapOutOfMemory};
    }

    PixelWriter writer(layout, image.pixels);
    const bool decoded = layout.compression == kRle8 || layout.compression == kRle4
                             ? DecodeRunLength(file, layout, writer)
                             : DecodeUncompressed(file, layout, writer);
    if (!decoded) return Failure{kBitmapConversionError};
    return image;
}

namespace {

// Reads the whole file; false when it can't be opened or read.
bool ReadWholeFile(const char* fileName, std::vector<unsigned char>& bytes) {
    // Closes the stream on every way out, also when growing bytes throws.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(fileName, "rb"), std::fclose);
    if (!stream) return false;
    unsigned char chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
    return !std::ferror(stream.get());
}

}  // namespace

Result<ImageRecord> ReadBitmapFile(const char* fileName) {
    std::vector<unsigned char> bytes;
    // Catches the growth of bytes; DecodeBitmap handles its own allocation of pixels. An empty
    // file gets through to it and fails there as an unknown format.
    try {
        if (!ReadWholeFile(fileName, bytes)) return Failure{kBitmapNotOpened};
    } catch (const std::bad_alloc&) {
        return Failure{kBitmapOutOfMemory};
    }
    return DecodeBitmap(bytes.data(), bytes.size());
}

std::unique_ptr<ImageRecord> LoadBitmapImage(const char* fileName) {
    Result<ImageRecord> read = ReadBitmapFile(fileName);
    if (read) return std::make_unique<ImageRecord>(std::move(*read));
    // The reason's text is what selects the message, and only this one needs the file's name
    // added.
    if (read.reason() == kBitmapNotOpened) {
        std::fprintf(stderr, "Error: Failed to open DIB file %s.\n", fileName);
    } else {
        std::fprintf(stderr, "Error: %s\n", read.reason().c_str());
    }
    return nullptr;
}
