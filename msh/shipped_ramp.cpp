#include "shipped_ramp.h"

namespace {

// As they appear on screen: warm tones that stand out on the violet background.
constexpr Rgb8 kShadow{122, 58, 46};
constexpr Rgb8 kBase{232, 136, 54};
constexpr Rgb8 kHighlight{255, 218, 128};

Rgb8 AsStored(Rgb8 shown) { return Rgb8{shown.blue, shown.green, shown.red}; }

}  // namespace

std::vector<Rgb8> ShippedRampRow() {
    std::vector<Rgb8> row;
    // A band starts at the texel its level picks, so a coordinate
    // interpolated between two levels switches band on the way.
    const int baseStart = static_cast<int>(0.3 * kShippedRampWidth);
    const int highlightStart = static_cast<int>(0.6 * kShippedRampWidth);
    for (int texel = 0; texel < kShippedRampWidth; ++texel) {
        const Rgb8 shown = texel >= highlightStart ? kHighlight : texel >= baseStart ? kBase : kShadow;
        row.push_back(AsStored(shown));
    }
    return row;
}
