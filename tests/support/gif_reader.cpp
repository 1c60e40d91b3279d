/*
 * Has giflib decode a whole GIF, then copies what the tests check into plain structures that
 * outlive the library's handle. Screen-wide facts are read first, then each saved image becomes a
 * frame with its palette already applied.
 */
#include "gif_reader.h"

#include <gif_lib.h>

#include <cstring>

namespace {

// giflib keeps an application extension's name and its data as neighbouring blocks, so they are
// examined in pairs. The data is 1 and then a little-endian loop count: 1 0 0 loops forever, 1 3 0
// does not.
bool LoopsForever(const SavedImage& image) {
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& name = image.ExtensionBlocks[i];
        const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
        if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
            !std::memcmp(name.Bytes, "NETSCAPE2.0", 11) && data.ByteCount == 3 && data.Bytes[0] == 1)
            return data.Bytes[1] == 0 && data.Bytes[2] == 0;
    }
    return false;
}

GifFrame FrameOf(GifFileType* file, int index) {
    const SavedImage& image = file->SavedImages[index];
    GifFrame frame;
    GraphicsControlBlock control{};
    // Without a control block this value stays, and as it is negative no pixel's entry equals it.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    if (DGifSavedExtensionToGCB(file, index, &control) == GIF_OK) {
        frame.delayHundredths = control.DelayTime;
        frame.disposal = control.DisposalMode;
        frame.transparentIndex = control.TransparentColor;
    }
    // A frame's own palette takes precedence over the global one.
    const ColorMapObject* palette = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : file->SColorMap;
    frame.picture.width = image.ImageDesc.Width;
    frame.picture.height = image.ImageDesc.Height;
    for (int pixel = 0; pixel < image.ImageDesc.Width * image.ImageDesc.Height; ++pixel) {
        const int entry = image.RasterBits[pixel];
        // An entry outside the palette, or a frame with no palette, reads as black.
        const GifColorType colour = palette && entry < palette->ColorCount ? palette->Colors[entry] : GifColorType{};
        frame.picture.rgb.insert(frame.picture.rgb.end(), {colour.Red, colour.Green, colour.Blue});
        frame.seeThrough.push_back(entry == control.TransparentColor);
    }
    return frame;
}

}  // namespace

// Frames are appended, so gif should come in fresh; on failure it is left untouched.
bool ReadGifFile(const std::string& path, GifRead& gif, std::string& error) {
    int code = 0;
    GifFileType* file = DGifOpenFileName(path.c_str(), &code);
    if (!file) {
        error = GifErrorString(code);
        return false;
    }
    const bool read = DGifSlurp(file) == GIF_OK;
    // The error code lives in the handle, so it is read before the handle is closed.
    if (!read) error = GifErrorString(file->Error);
    if (read) {
        gif.width = file->SWidth;
        gif.height = file->SHeight;
        gif.paletteColours = file->SColorMap ? file->SColorMap->ColorCount : 0;
        gif.backgroundIndex = file->SBackGroundColor;
        gif.loopsForever = file->ImageCount > 0 && LoopsForever(file->SavedImages[0]);
        for (int i = 0; i < file->ImageCount; ++i) {
            gif.localPalettes = gif.localPalettes || file->SavedImages[i].ImageDesc.ColorMap;
            gif.frames.push_back(FrameOf(file, i));
        }
    }
    DGifCloseFile(file, &code);
    return read;
}
