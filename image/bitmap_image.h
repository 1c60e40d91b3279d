// Reading Windows bitmap (DIB) files into an ImageRecord. Makes no GL call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "image_record.h"
#include "result.h"

// The reader's reasons for a failure, shown after "Error: " when a load
// fails (kBitmapNotOpened with the file's name: "Failed to open DIB file
// NAME.").
inline constexpr char kBitmapNotOpened[] = "Failed to open DIB file";
inline constexpr char kBitmapUnknownFormat[] = "Unknown DIB file format.";
inline constexpr char kBitmapConversionError[] = "Image file conversion error.";
inline constexpr char kBitmapOutOfMemory[] = "Out of memory.";

// The largest image decoded, in pixels (48 MiB of RGB): far beyond any ramp,
// and a bound on memory whatever a header claims. Larger ones are a
// conversion error. Fuzzing builds take a smaller bound: a few header bytes
// can ask for the whole image, and filling 48 MiB per input would cut the
// executions a hundredfold on the same code paths.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr std::uint64_t kMaxBitmapPixels = std::uint64_t(1) << 16;
#else
constexpr std::uint64_t kMaxBitmapPixels = std::uint64_t(1) << 24;
#endif


// Decodes a bitmap held in memory: a 12-byte core or 40-byte info header,
// with or without the 14-byte "BM" file header; 1, 4, 8 bits with a palette,
// 16, 24 and 32 bits (plain or bit fields), RLE8 and RLE4. Every offset and
// length is checked against size before use. A failure's reason is one of
// those above.
Result<ImageRecord> DecodeBitmap(const unsigned char* bytes, std::size_t size);

// Reads and decodes the named file without a word; the reason is
// kBitmapNotOpened when the file can't be opened or read.
Result<ImageRecord> ReadBitmapFile(const char* fileName);

// Reads and decodes the named file. On failure prints one "Error: ..." line
// on standard error and returns null.
std::unique_ptr<ImageRecord> LoadBitmapImage(const char* fileName);
