/*
 * Turns the text of a --bands option into three colours and back. ParseBands cuts it at the
 * commas, trims each part and reads it as #rrggbb or a name; the first part that fails ends the
 * parse with a reason quoting it. BandsText writes the colours as #rrggbb, whatever form they came
 * in.
 */
#include "band_colours.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "colour_names.h"

namespace {

constexpr char kBlanks[] = " \t";

std::string WithoutBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = char(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::optional<Rgb8> HexColourOf(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    int digits[6];
    for (int i = 0; i < 6; ++i)
        if ((digits[i] = HexDigit(text[i + 1])) < 0) return std::nullopt;
    // Joins two digits, the high one first: "#ff8000" gives 15 * 16 + 15 = 255, then 8 * 16 + 0 =
    // 128, then 0.
    const auto byte = [&](int i) { return std::uint8_t(digits[i] * 16 + digits[i + 1]); };
    return Rgb8{byte(0), byte(2), byte(4)};
}

std::optional<Rgb8> ColourOf(const std::string& text) {
    // A leading # settles the form: a malformed hex colour is not tried as a name.
    if (!text.empty() && text[0] == '#') return HexColourOf(text);
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return NamedColourOf(lower);
}

}  // namespace

Result<RampBands> ParseBands(const std::string& text) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;; ) {
        const std::size_t comma = text.find(',', start);
        // For the last part comma is npos, and the huge count makes substr take the rest. Empty
        // parts are kept, so "red,,blue" counts as three.
        parts.push_back(WithoutBlanks(text.substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() != 3)
        return Failure{"--bands takes three colours, DARK,MIDDLE,BRIGHT, not '" + text + "'"};
    const char* const bandNames[3] = {"DARK", "MIDDLE", "BRIGHT"};
    Rgb8 colours[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<Rgb8> colour = ColourOf(parts[i]);
        if (!colour)
            return Failure{std::string("--bands: ") + bandNames[i] + " '" + parts[i] +
                           "' is neither #rrggbb nor a CSS colour name"};
        colours[i] = *colour;
    }
    return RampBands{colours[0], colours[1], colours[2]};
}

std::string BandsText(const RampBands& bands) {
    // sizeof includes the literal's closing null: 3 * 7 + 2 + 1 = 24 bytes.
    char text[sizeof "#rrggbb,#rrggbb,#rrggbb"];
    std::snprintf(text, sizeof text, "#%02x%02x%02x,#%02x%02x%02x,#%02x%02x%02x", bands.dark.red, bands.dark.green,
                  bands.dark.blue, bands.middle.red, bands.middle.green, bands.middle.blue, bands.bright.red,
                  bands.bright.green, bands.bright.blue);
    return text;
}
