// Fuzzes DecodeBitmap straight from memory: without the file round trip of
// bitmap_load_fuzzer it runs several times more inputs in the same time.
#include <cstdint>
#include <cstdlib>

#include "bitmap_image.h"
#include "image_shape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const BitmapDecodeResult result = DecodeBitmap(data, size);
    if (result.image)
        CheckImageShape(*result.image);
    else if (!result.error)  // LoadBitmapImage prints it after "Error: "
        std::abort();
    return 0;
}
