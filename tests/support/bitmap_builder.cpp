/*
 * Builds small bitmap files in memory, byte by byte, in the format's many variants. SampleBitmaps
 * describes each variant as a recipe whose data encodes the same six colours in the same stored
 * order, and Build turns a recipe into headers, palette and pixel data. PixelsOf gives colours as
 * plain RGB bytes, the form to compare a decoded picture with. The small helpers handle row
 * padding and the palette.
 */
#include "bitmap_builder.h"

// Writes the recipe as given and checks nothing, so header fields that contradict the data go into
// the file unchanged.
Bytes Build(const BitmapRecipe& recipe) {
    Bytes dib;
    if (recipe.coreHeader) {
        // The 12-byte core header has 16-bit sizes and no place for compression, colour count or
        // masks, so those recipe fields are ignored here.
        Put32(dib, 12);
        Put16(dib, recipe.width);
        Put16(dib, recipe.height);
        Put16(dib, 1);
        Put16(dib, recipe.bits);
    } else {
        Put32(dib, 40);
        Put32(dib, recipe.width);
        // The cast keeps the bits of a negative height, which marks rows stored top to bottom: -2
        // is written as 0xFFFFFFFE.
        Put32(dib, static_cast<std::uint32_t>(recipe.height));
        Put16(dib, 1);
        Put16(dib, recipe.bits);
        Put32(dib, recipe.compression);
        Put32(dib, static_cast<std::uint32_t>(recipe.data.size()));
        Put32(dib, 2835);
        Put32(dib, 2835);
        Put32(dib, recipe.colorsUsed);
        Put32(dib, 0);
        // Masks follow the 40-byte header directly, before any palette, and count towards the data
        // offset below.
        for (std::uint32_t mask : recipe.masks) Put32(dib, mask);
    }
    for (const Colour& c : recipe.palette) {
        dib.push_back(c.blue);
        dib.push_back(c.green);
        dib.push_back(c.red);
        // Palette entries take four bytes after an info header but three after a core header.
        if (!recipe.coreHeader) dib.push_back(0);
    }
    Bytes file;
    // Built after the rest because it needs its size. Six palette entries put the data at 14 + 40
    // + 24 = 78. A nonzero dataOffsetShift changes only the stated offset, not where the data
    // lies.
    if (recipe.fileHeader) {
        file = {'B', 'M'};
        Put32(file, static_cast<std::uint32_t>(14 + dib.size() + recipe.data.size()));
        Put32(file, 0);
        Put32(file, static_cast<std::uint32_t>(14 + dib.size() + recipe.dataOffsetShift));
    }
    file.insert(file.end(), dib.begin(), dib.end());
    file.insert(file.end(), recipe.data.begin(), recipe.data.end());
    return file;
}

const Colour kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};
const Colour kWhite{255, 255, 255}, kBlack{0, 0, 0}, kGrey{128, 128, 128};
const std::vector<Colour> kPicture = {kRed, kGreen, kBlue, kWhite, kBlack, kGrey};
// Palette and picture are the same list, so the indexed pixels are simply 0 to 5 in order.
const std::vector<Colour> kPalette = kPicture;

Bytes PixelsOf(const std::vector<Colour>& colours) {
    Bytes rgb;
    for (const Colour& c : colours) rgb.insert(rgb.end(), {c.red, c.green, c.blue});
    return rgb;
}

Bytes Rows(const std::vector<Bytes>& rows) {
    Bytes data;
    for (Bytes row : rows) {
        // Stored rows fill whole groups of four bytes: 9 bytes grow to 12, 6 to 8 and 3 to 4.
        row.resize((row.size() + 3) / 4 * 4, 0);
        data.insert(data.end(), row.begin(), row.end());
    }
    return data;
}

namespace {

// The picture's six pixels at 16 bits, three to a stored row.
Bytes Rows16(const std::vector<std::uint32_t>& pixels) {
    Bytes rows[2];
    // There are two rows of three, so at most six pixels may be passed.
    for (std::size_t i = 0; i < pixels.size(); ++i) Put16(rows[i / 3], pixels[i]);
    return Rows({rows[0], rows[1]});
}

}  // namespace

// Bytes run blue, green, red, so the first pixel, red, is 0, 0, 255.
Bytes Bgr24() { return Rows({{0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 0, 0, 0, 128, 128, 128}}); }

BitmapRecipe Indexed(unsigned bits, Bytes data) {
    BitmapRecipe recipe;
    recipe.bits = bits;
    recipe.palette = kPalette;
    recipe.colorsUsed = static_cast<std::uint32_t>(kPalette.size());
    recipe.data = std::move(data);
    return recipe;
}

std::vector<std::pair<std::string, BitmapRecipe>> SampleBitmaps() {
    std::vector<std::pair<std::string, BitmapRecipe>> cases;
    BitmapRecipe recipe;
    recipe.data = Bgr24();
    // push_back copies the recipe, so changing it for the next case leaves those already listed
    // alone.
    cases.push_back({"24 bits", recipe});
    recipe.fileHeader = false;
    cases.push_back({"24 bits without file header", recipe});
    recipe.coreHeader = true;
    cases.push_back({"24 bits, core header, without file header", recipe});
    recipe.fileHeader = true;
    cases.push_back({"24 bits, core header", recipe});

    BitmapRecipe topDown;
    topDown.height = -2;
    topDown.data = Bgr24();
    cases.push_back({"24 bits top-down", topDown});

    BitmapRecipe plain32;
    plain32.bits = 32;
    // The unused fourth byte is 9 rather than 0, so a reader that lets it into the colours gives a
    // wrong picture. Four-byte pixels need no row padding.
    plain32.data = {0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9, 255, 255, 255, 9, 0, 0, 0, 9, 128, 128, 128, 9};
    cases.push_back({"32 bits", plain32});

    BitmapRecipe fields32 = plain32;
    fields32.compression = 3;
    fields32.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};  // red in the low byte
    fields32.data.clear();
    for (const Colour& c : kPicture) Put32(fields32.data, c.red | c.green << 8 | c.blue << 16);
    cases.push_back({"32 bits, bit fields", fields32});
    fields32.fileHeader = false;
    cases.push_back({"32 bits, bit fields, without file header", fields32});

    // In 5 bits grey 128 is 16, which reads back as 132.
    auto rgb555 = [](unsigned r, unsigned g, unsigned b) { return r << 10 | g << 5 | b; };
    // 16 of 31 steps is 131.6 of 255, hence 132.
    BitmapRecipe plain16;
    plain16.bits = 16;
    plain16.data = Rows16({rgb555(31, 0, 0), rgb555(0, 31, 0), rgb555(0, 0, 31), rgb555(31, 31, 31), 0,
                           rgb555(16, 16, 16)});
    cases.push_back({"16 bits 5-5-5 (grey 132)", plain16});

    auto rgb565 = [](unsigned r, unsigned g, unsigned b) { return r << 11 | g << 5 | b; };
    BitmapRecipe fields16;
    fields16.bits = 16;
    fields16.compression = 3;
    // Green has six bits here, so its 32 of 63 steps is 129.5 of 255, read back as 130.
    fields16.masks = {0xF800, 0x07E0, 0x001F};
    fields16.data = Rows16({rgb565(31, 0, 0), rgb565(0, 63, 0), rgb565(0, 0, 31), rgb565(31, 63, 31), 0,
                            rgb565(16, 32, 16)});
    cases.push_back({"16 bits 5-6-5 bit fields (grey 132, 130, 132)", fields16});

    cases.push_back({"8 bits", Indexed(8, Rows({{0, 1, 2}, {3, 4, 5}}))});
    BitmapRecipe coreIndexed = Indexed(8, Rows({{0, 1, 2}, {3, 4, 5}}));
    coreIndexed.coreHeader = true;
    coreIndexed.palette.resize(256, kBlack);  // a core header's palette is always full
    cases.push_back({"8 bits, core header", coreIndexed});
    BitmapRecipe fullPalette = Indexed(8, Rows({{0, 1, 2}, {3, 4, 5}}));
    fullPalette.colorsUsed = 0;  // means all 256 entries
    fullPalette.palette.resize(256, kBlack);
    // With no file header to state the offset, the data must be found from the palette size: 40 +
    // 256 * 4 = 1064 bytes in.
    fullPalette.fileHeader = false;
    cases.push_back({"8 bits, colour count 0, without file header", fullPalette});
    // The high nibble is the left pixel, and the last nibble of each row is filler.
    cases.push_back({"4 bits", Indexed(4, Rows({{0x01, 0x20}, {0x34, 0x50}}))});

    // Compressed rows end with a marker, not with padding to four bytes, so Rows is not used. An
    // absolute run needs at least three pixels, as counts 0 to 2 are escape codes.
    BitmapRecipe rle8 = Indexed(8, {0x00, 0x03, 0, 1, 2, 0x00,  // absolute run of 3, padded
                                  0x00, 0x00,                 // end of line
                                  0x01, 3, 0x01, 4, 0x01, 5,  // three runs of one
                                  0x00, 0x01});               // end of bitmap
    rle8.compression = 1;
    cases.push_back({"RLE8", rle8});
    // Three nibbles fill two bytes, already an even number, so this absolute run needs no padding
    // byte.
    BitmapRecipe rle4 = Indexed(4, {0x00, 0x03, 0x01, 0x20,  // absolute run of 3 nibbles
                                  0x00, 0x00,              // end of line
                                  0x02, 0x34,              // run of 2 alternating 3, 4
                                  0x01, 0x55,              // run of 1: 5
                                  0x00, 0x01});
    rle4.compression = 2;
    cases.push_back({"RLE4", rle4});
    return cases;
}
