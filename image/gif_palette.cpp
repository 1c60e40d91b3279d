/*
 * Builds one palette for a set of colours and maps each colour to its entry. The constructor
 * numbers distinct colours in order of first appearance, the kept ones first, so that Quantise can
 * replace the tail without moving them. IndexOf answers from the same map and adds the nearest
 * entry for a colour it lacks.
 */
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

GifPalette::GifPalette(const std::vector<Rgb8>& kept, const std::vector<Rgb8>& expected,
                       std::optional<Rgb8> transparentShownAs) {
    const std::size_t room = kGifPaletteSize - (transparentShownAs ? 1 : 0);
    // Each distinct colour's entry, final while they fit.
    const auto add = [&](const std::vector<Rgb8>& colours) {
        for (const Rgb8& colour : colours) {
            if (entries_.count(Key(colour))) continue;
            // Past 256 colours this cast wraps, but Quantise then rewrites the entry of each
            // colour after the kept ones.
            entries_[Key(colour)] = std::uint8_t(colours_.size());
            colours_.push_back(colour);
        }
    };
    add(kept);
    const std::size_t keptCount = colours_.size();
    add(expected);
    // With 10 kept, 300 distinct colours and a transparent entry, room is 255: 290 colours share
    // entries 10 to 254.
    if (colours_.size() > room) Quantise(keptCount, room);
    if (transparentShownAs) {
        // Added last and left out of entries_, so an opaque colour of the same value keeps its own
        // entry.
        transparentIndex_ = int(colours_.size());
        colours_.push_back(*transparentShownAs);
    }
}

void GifPalette::Quantise(std::size_t keptCount, std::size_t room) {
    quantised_ = true;
    std::vector<GifByteType> red, green, blue;
    for (std::size_t i = keptCount; i < colours_.size(); ++i) {
        red.push_back(colours_[i].red);
        green.push_back(colours_[i].green);
        blue.push_back(colours_[i].blue);
    }
    // Goes in as the entries available and comes back as the number used, which may be smaller.
    int size = int(room - keptCount);
    std::vector<GifByteType> chosen(red.size());
    std::vector<GifColorType> map(room - keptCount);
    // It fails only when it gets no memory for its tables.
    if (GifQuantizeBuffer(unsigned(red.size()), 1, &size, red.data(), green.data(), blue.data(), chosen.data(),
                          map.data()) != GIF_OK)
        throw std::bad_alloc();
    // This must precede the resize, which drops the colours that serve as keys here.
    for (std::size_t i = 0; i < chosen.size(); ++i)
        entries_[Key(colours_[keptCount + i])] = std::uint8_t(keptCount + chosen[i]);
    colours_.resize(keptCount);
    for (int i = 0; i < size; ++i) colours_.push_back(Rgb8{map[i].Red, map[i].Green, map[i].Blue});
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
        // An opaque colour matched to this entry would show as transparent.
        if (i == transparentIndex_) continue;
        const int distance = DistanceSquared(colour, colours_[std::size_t(i)]);
        if (distance < bestDistance) best = i, bestDistance = distance;
    }
    return std::uint8_t(best);
}
