#include "picture_compare.h"

bool SamePicture(const Screenshot& a, const Screenshot& b, int tolerance, std::string* difference) {
    auto say = [&](const std::string& text) {
        if (difference) *difference = text;
        return false;
    };
    if (a.width != b.width || a.height != b.height) {
        return say("sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
                   std::to_string(b.width) + "x" + std::to_string(b.height));
    }
    int differing = 0;
    std::string first;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (Near(a.At(x, y), b.At(x, y), tolerance)) continue;
            if (differing++ == 0) {
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + Describe(a.At(x, y)) +
                        " and " + Describe(b.At(x, y));
            }
        }
    }
    if (differing == 0) return true;
    return say(std::to_string(differing) + " pixels differ by more than " + std::to_string(tolerance) +
               ", the first at " + first);
}
