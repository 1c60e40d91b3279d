// The shading ramp: the 1D texture that turns a shade level into a colour.
#pragma once

#include <memory>
#include <vector>

#include "bitmap_writer.h"
#include "image_record.h"
#include "opengl.h"

// The ramp's file, in the working directory.
inline constexpr char kRampFileName[] = "tex4.dib";

extern GLuint g_rampTexture;
// The image the ramp was made from; null when there is none: kRampFileName
// could not be read or OpenGL would not take the image as a texture, in which
// case the ramp texture has no image and the model is drawn in the current
// colour.
extern std::unique_ptr<ImageRecord> g_rampImage;

// Asks OpenGL, through the proxy texture, whether it takes the image as the
// ramp; its answer is the only rule. Needs a current GL context.
bool OpenGlTakesRamp(const ImageRecord& image);

// Makes g_rampTexture from image and leaves it bound, in place of the one
// before; false, and a texture without an image, when OpenGL refuses it.
// Needs a current GL context. Only the first stored row is used, with red and
// blue exchanged (the pixels are RGB, the upload reads them as BGR).
bool UploadShadeRamp(ImageRecord image);

// The viewer's start-up: reads kRampFileName and uploads it; called again,
// makes the ramp anew from the file as it is then. A file that can't be read
// or that OpenGL refuses gets one "Error: ..." line on standard error and
// leaves the texture without an image.
void LoadShadeRamp();

// The colours that the shaded pass can draw with image as the ramp: the
// texels of its first stored row that the levels, interpolated between
// kShadeDark and kShadeBright, pick (s picks texel floor(s * width)) and the
// next one for rounding, as shown (red and blue exchanged, as the upload
// reads them).
std::vector<Rgb8> RampColoursDrawn(const ImageRecord& image);
