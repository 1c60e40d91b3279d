#include "gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "replacing_file.h"

namespace {

constexpr int kMaxSide = 65535;  // a GIF's sizes are 16-bit

// giflib's reason; a write that failed has the system's, in errno.
Failure GifFailure(int error) {
    if (error == E_GIF_ERR_WRITE_FAILED || error == E_GIF_ERR_DISK_IS_FULL) return WriteFailure();
    const char* reason = GifErrorString(error);
    return Failure{std::string("cannot write it: ") + (reason ? reason : "giflib failed")};
}

int WriteToStream(GifFileType* gif, const GifByteType* bytes, int length) {
    return int(std::fwrite(bytes, 1, std::size_t(length), static_cast<std::FILE*>(gif->UserData)));
}

// The palette padded with black to the power of two that GIF stores.
ColorMapObject* MakeColourMap(const std::vector<Rgb8>& palette) {
    std::vector<GifColorType> colours(std::size_t(1) << GifBitSize(int(palette.size())), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = GifColorType{palette[i].red, palette[i].green, palette[i].blue};
    return GifMakeMapObject(int(colours.size()), colours.data());
}

bool PutLoopForever(GifFileType* gif) {
    const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const GifByteType loop[] = {1, 0, 0};  // sub-block 1: the loop count, 0 for ever
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof application, application) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutFrame(GifFileType* gif, const GifAnimation& animation, std::vector<std::uint8_t>& pixels) {
    GraphicsControlBlock control{};
    // A transparent pixel would show the frame before; clearing keeps each frame its own.
    control.DisposalMode = animation.transparentIndex >= 0 ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.DelayTime = animation.delayHundredths;
    control.TransparentColor = animation.transparentIndex;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_OK) return false;
    if (EGifPutImageDesc(gif, 0, 0, animation.width, animation.height, false, nullptr) != GIF_OK) return false;
    for (int row = animation.height - 1; row >= 0; --row)
        if (EGifPutLine(gif, &pixels[std::size_t(row) * animation.width], animation.width) != GIF_OK) return false;
    return true;
}

bool PutAnimation(GifFileType* gif, const GifAnimation& animation, const GifFrameSource& frame) {
    ColorMapObject* colours = MakeColourMap(animation.palette);
    if (!colours) return false;
    EGifSetGifVersion(gif, true);  // the extensions are GIF89a's
    // A frame is cleared to the background colour, which is then the transparent one.
    const int background = std::max(animation.transparentIndex, 0);
    const bool described =
        EGifPutScreenDesc(gif, animation.width, animation.height, 8, background, colours) == GIF_OK &&
        PutLoopForever(gif);
    GifFreeMapObject(colours);
    if (!described) return false;
    std::vector<std::uint8_t> pixels(std::size_t(animation.width) * animation.height);
    for (int k = 0; k < animation.frames; ++k) {
        frame(k, pixels);
        if (!PutFrame(gif, animation, pixels)) return false;
    }
    return true;
}

}  // namespace

Status WriteGifFile(const std::string& path, const GifAnimation& animation, const GifFrameSource& frame) {
    if (animation.width < 1 || animation.height < 1 || animation.width > kMaxSide || animation.height > kMaxSide)
        return Failure{"cannot write it: a GIF is 1x1 to 65535x65535 pixels"};
    errno = 0;
    ReplacingFile file(path.c_str());
    if (!file.stream()) return WriteFailure();
    int error = 0;
    GifFileType* gif = EGifOpen(file.stream(), WriteToStream, &error);
    if (!gif) return GifFailure(error);
    const bool written = PutAnimation(gif, animation, frame);
    if (!written) error = gif->Error;
    // Closing writes the trailer, and frees the encoder whatever happened.
    const bool closed = EGifCloseFile(gif, written ? &error : nullptr) == GIF_OK;
    if (!written || !closed) return GifFailure(error);
    return file.Commit();
}
