// The one palette of a GIF animation's frames, and each drawn colour's entry
// in it: exact while the colours fit, quantised when they do not.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "bitmap_writer.h"

constexpr int kGifPaletteSize = 256;

class GifPalette {
public:
    // kept and expected: every colour the frames are to be drawn in,
    // repeats allowed. While they fit (256, or 255 beside a transparent
    // entry) each has an entry of its own; else those kept still do, and the
    // others are quantised to the entries left (giflib's median cut). With
    // transparentShownAs, the last entry is the transparent one, in that
    // colour for readers that show no transparency. There is at least one
    // colour, and fewer than 256 are kept.
    GifPalette(const std::vector<Rgb8>& kept, const std::vector<Rgb8>& expected,
               std::optional<Rgb8> transparentShownAs);

    const std::vector<Rgb8>& Colours() const { return colours_; }
    int TransparentIndex() const { return transparentIndex_; }
    // The entry of an opaque colour: its own, or the nearest one (the
    // smallest sum of squared differences) for a colour without one. Memory
    // grows with the colours asked for that have no entry of their own.
    std::uint8_t IndexOf(Rgb8 colour);
    // Whether some colour expected or asked for has no entry of its own.
    bool Quantised() const { return quantised_; }

private:
    // The entries from keptCount on, quantised into room - keptCount or fewer.
    void Quantise(std::size_t keptCount, std::size_t room);
    std::uint8_t Nearest(Rgb8 colour) const;

    std::vector<Rgb8> colours_;
    std::unordered_map<std::uint32_t, std::uint8_t> entries_;  // by 0xRRGGBB
    int transparentIndex_ = -1;
    bool quantised_ = false;
};
