// Fuzzes LoadBitmapImage and checks the shape of every record it returns.
#include <cstdint>

#include "bitmap_image.h"
#include "fuzz_input_file.h"
#include "image_shape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = WriteFuzzInput(".dib", data, size);
    const auto image = LoadBitmapImage(path.c_str());
    if (image) CheckImageShape(*image);
    return 0;
}
