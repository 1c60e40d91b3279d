/*
 * Builds the 1D texture that shade levels look their colours up in, and keeps its source image in
 * g_rampImage. Both ways in replace the texture object and then upload from g_rampImage, which
 * must be set by then; only the one that reads the file asks the proxy first.
 */
#include "shade_ramp.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "bitmap_image.h"
#include "cel_shading.h"

GLuint g_rampTexture = 0;
std::unique_ptr<ImageRecord> g_rampImage;

bool OpenGlTakesRamp(const ImageRecord& image) {
    // The proxy target stores no image; a refused one reads back as width 0.
    glTexImage1D(GL_PROXY_TEXTURE_1D, 0, GL_RGB8, image.width, 0, GL_BGR_EXT, GL_UNSIGNED_BYTE, nullptr);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &width);
    return width != 0;
}

namespace {

// A new texture for the ramp, bound, in place of the one before: one
// refused keeps no image.
void MakeRampTexture() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (g_rampTexture != 0) glDeleteTextures(1, &g_rampTexture);
    glGenTextures(1, &g_rampTexture);
    glBindTexture(GL_TEXTURE_1D, g_rampTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The default minifying filter needs mipmaps, which are not made here; nearest also keeps
    // neighbouring colours unblended.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);
}

void UploadRampImage() {
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB8, g_rampImage->width, 0, GL_BGR_EXT, GL_UNSIGNED_BYTE,
                 g_rampImage->pixels.data());
}

}  // namespace

void LoadShadeRamp() {
    g_rampImage = LoadBitmapImage(kRampFileName);
    // Comes before the checks, so a failed reload does not leave the previous ramp in use.
    MakeRampTexture();
    if (!g_rampImage) return;
    if (!OpenGlTakesRamp(*g_rampImage)) {
        std::fprintf(stderr, "Error: OpenGL refuses %s (%d pixels wide) as a shading ramp.\n", kRampFileName,
                     g_rampImage->width);
        g_rampImage.reset();
        return;
    }
    UploadRampImage();
}

void UploadShadeRamp(ImageRecord image) {
    g_rampImage = std::make_unique<ImageRecord>(std::move(image));
    MakeRampTexture();
    UploadRampImage();
}

std::vector<Rgb8> RampColoursDrawn(const ImageRecord& image) {
    // With kShadeBright 0.6, width 16 gives int(9.6) + 2 = 11 texels, 0 to 10; width 1 is capped
    // at 1.
    const int texels = std::min(image.width, static_cast<int>(kShadeBright * image.width) + 2);
    std::vector<Rgb8> colours;
    for (int texel = 0; texel < texels; ++texel) {
        const unsigned char* stored = &image.pixels[std::size_t(texel) * 3];
        colours.push_back(Rgb8{stored[2], stored[1], stored[0]});
    }
    return colours;
}
