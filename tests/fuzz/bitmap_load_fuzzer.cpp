// Fuzzes LoadBitmapImage and checks the shape of every record it returns.
#include <cstdint>
#include <cstdlib>

#include "bitmap_image.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = WriteFuzzInput(".dib", data, size);
    const auto image = LoadBitmapImage(path.c_str());
    if (!image) return 0;
    const std::uint64_t rows = image->height < 0 ? -std::int64_t(image->height) : image->height;
    if (image->width <= 0 || rows == 0 || image->pixels.size() != std::uint64_t(image->width) * rows * 3)
        std::abort();
    return 0;
}
