// Reading Windows bitmap (DIB) files into an ImageRecord. Makes no GL call.
#pragma once

#include <cstddef>
#include <memory>

#include "image_record.h"

// The toolkit's messages, shown after "Error: " when a load fails.
constexpr const char* kBitmapUnknownFormat = "Unknown DIB file format.";
constexpr const char* kBitmapConversionError = "Image file conversion error.";
constexpr const char* kBitmapOutOfMemory = "Out of memory.";

struct BitmapDecodeResult {
    std::unique_ptr<ImageRecord> image;  // null on failure
    const char* error = nullptr;         // one of the messages above on failure
};

// Decodes a bitmap held in memory: a 12-byte core or 40-byte info header,
// with or without the 14-byte "BM" file header; 1, 4, 8 bits with a palette,
// 16, 24 and 32 bits (plain or bit fields), RLE8 and RLE4. Every offset and
// length is checked against size before use.
BitmapDecodeResult DecodeBitmap(const unsigned char* bytes, std::size_t size);

// Reads and decodes the named file. On failure prints one "Error: ..." line
// on standard error and returns null.
std::unique_ptr<ImageRecord> LoadBitmapImage(const char* fileName);
