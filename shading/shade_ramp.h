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
// The image the ramp was made from; null when kRampFileName could not be read
// or OpenGL would not take it as a texture (after one "Error: ..." line on
// standard error), in which case the ramp texture has no image and the model
// is drawn in the current colour.
extern std::unique_ptr<ImageRecord> g_rampImage;

// Asks OpenGL, through the proxy texture, whether it takes the image as the
// ramp; its answer is the only rule. Needs a current GL context.
bool OpenGlTakesRamp(const ImageRecord& image);

// Makes g_rampTexture from kRampFileName and leaves it bound; called again,
// makes it anew from the file as it is then, in place of the one before.
// Needs a current GL context. Only the first stored row is used, with red and blue exchanged
// (the pixels are RGB, the upload reads them as BGR).
void LoadShadeRamp();

// The same from image, which OpenGlTakesRamp has taken, read or made
// without a file; it becomes g_rampImage.
void UploadShadeRamp(ImageRecord image);

// The colours that the shaded pass can draw with image as the ramp: the
// texels of its first stored row that the levels, interpolated between
// kShadeDark and kShadeBright, pick (s picks texel floor(s * width)) and the
// next one for rounding, as shown (red and blue exchanged, as the upload
// reads them).
std::vector<Rgb8> RampColoursDrawn(const ImageRecord& image);
