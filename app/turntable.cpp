#include "turntable.h"

#include <list>
#include <optional>

#include "cel_shading.h"
#include "gif_file.h"
#include "gif_palette.h"
#include "globals.h"
#include "headless_output.h"
#include "scene.h"

namespace {

Rgb8 PixelOf(const PresentedFrame& frame, std::size_t pixel) {
    const std::uint8_t* channels = &frame.pixels[pixel * std::size_t(frame.channels)];
    return Rgb8{channels[0], channels[1], channels[2]};
}

// The background as this OpenGL draws the clear colour: a frame without the
// model.
Rgb8 DrawnBackground() {
    std::list<Triangle> model;
    model.swap(g_mesh.triangles);
    DisplayFrame();
    model.swap(g_mesh.triangles);
    return PixelOf(LastFrame(), 0);
}

// The frame's pixels as palette entries; alpha 0 is the background.
void IndexPixels(const PresentedFrame& frame, GifPalette& palette, std::vector<std::uint8_t>& indices) {
    const bool alpha = frame.channels == 4;
    for (std::size_t pixel = 0; pixel < indices.size(); ++pixel) {
        const bool seeThrough = alpha && frame.pixels[pixel * 4 + 3] == 0;
        indices[pixel] = seeThrough ? std::uint8_t(palette.TransparentIndex()) : palette.IndexOf(PixelOf(frame, pixel));
    }
}

}  // namespace

Result<bool> WriteTurntable(const Turntable& turntable) {
    // The background and the outline stay exact, whatever the ramp.
    const Rgb8 background = DrawnBackground();
    std::vector<Rgb8> kept{kOutlineColour};
    if (!turntable.transparent) kept.push_back(background);
    GifPalette palette(kept, turntable.rampColours,
                       turntable.transparent ? std::optional<Rgb8>(background) : std::nullopt);
    const PresentedFrame& frame = LastFrame();
    const GifAnimation animation{frame.width, frame.height, turntable.frames, turntable.delayHundredths,
                                 palette.Colours(), palette.TransparentIndex()};
    const Status written = WriteGifFile(turntable.gifPath, animation, [&](int k, std::vector<std::uint8_t>& pixels) {
        // In double, rounded once: the angle that --yaw with its value gives.
        g_rotationY = float(double(turntable.yaw) + k * 360.0 / turntable.frames);
        DisplayFrame();
        IndexPixels(frame, palette, pixels);
    });
    if (!written) return Failure{written.reason()};
    return palette.Quantised();
}
