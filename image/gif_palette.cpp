#include "gif_palette.h"

#include <gif_lib.h>

#include <limits>
#include <new>

namespace {

std::uint32_t Key(Rgb8 colour) { return std::uint32_t(colour.red) << 16 | colour.green << 8 | colour.blue; }

int DistanceSquared(Rgb8 a, Rgb8 b) {
    const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

}  // namespace

GifPalette::GifPalette(const std::vector<Rgb8>& expected, std::optional<Rgb8> transparentShownAs) {
    const std::size_t room = kGifPaletteSize - (transparentShownAs ? 1 : 0);
    std::vector<Rgb8> distinct;
    for (const Rgb8& colour : expected) {
        if (entries_.count(Key(colour))) continue;
        entries_[Key(colour)] = std::uint8_t(distinct.size());  // final while they fit
        distinct.push_back(colour);
    }
    if (distinct.size() <= room) {
        colours_ = distinct;
    } else {
        quantised_ = true;
        std::vector<GifByteType> red, green, blue;
        for (const Rgb8& colour : distinct) {
            red.push_back(colour.red);
            green.push_back(colour.green);
            blue.push_back(colour.blue);
        }
        int size = int(room);
        std::vector<GifByteType> chosen(distinct.size());
        std::vector<GifColorType> map(room);
        // It fails only when it gets no memory for its tables.
        if (GifQuantizeBuffer(unsigned(distinct.size()), 1, &size, red.data(), green.data(), blue.data(), chosen.data(),
                              map.data()) != GIF_OK)
            throw std::bad_alloc();
        for (int i = 0; i < size; ++i) colours_.push_back(Rgb8{map[i].Red, map[i].Green, map[i].Blue});
        for (std::size_t i = 0; i < distinct.size(); ++i) entries_[Key(distinct[i])] = chosen[i];
    }
    if (transparentShownAs) {
        transparentIndex_ = int(colours_.size());
        colours_.push_back(*transparentShownAs);
    }
}

std::uint8_t GifPalette::IndexOf(Rgb8 colour) {
    const auto found = entries_.find(Key(colour));
    if (found != entries_.end()) return found->second;
    quantised_ = true;
    return entries_[Key(colour)] = Nearest(colour);
}

std::uint8_t GifPalette::Nearest(Rgb8 colour) const {
    int best = 0, bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < int(colours_.size()); ++i) {
        if (i == transparentIndex_) continue;
        const int distance = DistanceSquared(colour, colours_[std::size_t(i)]);
        if (distance < bestDistance) best = i, bestDistance = distance;
    }
    return std::uint8_t(best);
}
