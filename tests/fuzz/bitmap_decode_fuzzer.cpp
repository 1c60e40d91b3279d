// Fuzzes DecodeBitmap straight from memory: without the file round trip of
// bitmap_load_fuzzer it runs several times more inputs in the same time.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bitmap_image.h"
#include "image_shape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Result<ImageRecord> result = DecodeBitmap(data, size);
    if (result) {
        CheckImageShape(*result);
        return 0;
    }
    // LoadBitmapImage prints the reason after "Error: ": it must be one of the reader's.
    const std::string& reason = result.reason();
    if (reason != kBitmapUnknownFormat && reason != kBitmapConversionError && reason != kBitmapOutOfMemory)
        std::abort();
    return 0;
}
