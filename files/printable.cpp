#include "printable.h"

#include <algorithm>
#include <cstdio>

namespace {

// The bytes of the well-formed UTF-8 character at text[at], or 0 where none
// starts there.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    // The length a lead byte starts, and the range of the byte after it
    // that keeps the character shortest and below U+110000, off surrogates.
    struct Form {
        unsigned char firstLead, lastLead;
        std::size_t length;
        unsigned char low, high;
    };
    constexpr Form kForms[] = {{0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
                               {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
                               {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F}};
    for (const Form& form : kForms) {
        if (lead < form.firstLead || lead > form.lastLead) continue;
        if (at + form.length > text.size() || byte(1) < form.low || byte(1) > form.high) return 0;
        for (std::size_t k = 2; k < form.length; ++k)
            if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
        return form.length;
    }
    return 0;
}

}  // namespace

std::string Printable(const std::string& text) {
    constexpr std::size_t kMaxLength = 1000;
    const std::string shown = text.substr(0, kMaxLength);
    std::string printable;
    for (std::size_t i = 0; i < shown.size();) {
        const std::size_t length = Utf8Length(shown, i);
        const auto lead = static_cast<unsigned char>(shown[i]);
        // C0, DEL and C1 controls (U+0080 to U+009F, or their bare bytes in
        // an 8-bit terminal) and bytes of no whole character are escaped.
        const bool control = lead < 0x20 || lead == 0x7F ||
                             (length == 2 && lead == 0xC2 && static_cast<unsigned char>(shown[i + 1]) < 0xA0);
        const std::size_t taken = std::max<std::size_t>(length, 1);
        if (length == 0 || control) {
            for (std::size_t k = i; k < i + taken; ++k) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(shown[k]));
                printable += escaped;
            }
        } else {
            printable.append(shown, i, taken);
        }
        i += taken;
    }
    return text.size() > kMaxLength ? printable + "..." : printable;
}
