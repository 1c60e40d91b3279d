#include "shade_ramp.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "bitmap_image.h"
#include "cel_shading.h"

GLuint g_rampTexture = 0;
std::unique_ptr<ImageRecord> g_rampImage;

bool OpenGlTakesRamp(const ImageRecord& image) {
    glTexImage1D(GL_PROXY_TEXTURE_1D, 0, GL_RGB8, image.width, 0, GL_BGR_EXT, GL_UNSIGNED_BYTE, nullptr);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &width);
    return width != 0;
}

namespace {

// A new g_rampTexture, bound, with the ramp's parameters and no image yet: a
// ramp made again starts from a new texture too, so one refused keeps no
// image of the one before.
void MakeRampTexture() {
    g_rampImage.reset();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (g_rampTexture != 0) glDeleteTextures(1, &g_rampTexture);
    glGenTextures(1, &g_rampTexture);
    glBindTexture(GL_TEXTURE_1D, g_rampTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);
}

}  // namespace

bool UploadShadeRamp(ImageRecord image) {
    MakeRampTexture();
    if (!OpenGlTakesRamp(image)) return false;
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB8, image.width, 0, GL_BGR_EXT, GL_UNSIGNED_BYTE, image.pixels.data());
    g_rampImage = std::make_unique<ImageRecord>(std::move(image));
    return true;
}

void LoadShadeRamp() {
    std::unique_ptr<ImageRecord> read = LoadBitmapImage(kRampFileName);
    if (!read) {
        MakeRampTexture();
        return;
    }
    const int width = read->width;
    if (!UploadShadeRamp(std::move(*read)))
        std::fprintf(stderr, "Error: OpenGL refuses %s (%d pixels wide) as a shading ramp.\n", kRampFileName, width);
}

std::vector<Rgb8> RampColoursDrawn(const ImageRecord& image) {
    const int texels = std::min(image.width, static_cast<int>(kShadeBright * image.width) + 2);
    std::vector<Rgb8> colours;
    for (int texel = 0; texel < texels; ++texel) {
        const unsigned char* stored = &image.pixels[std::size_t(texel) * 3];
        colours.push_back(Rgb8{stored[2], stored[1], stored[0]});
    }
    return colours;
}
