#include "picture_compare.h"

namespace {

std::string SizeOf(const Screenshot& picture) {
    return std::to_string(picture.width) + "x" + std::to_string(picture.height);
}

}  // namespace

bool SamePicture(const Screenshot& a, const Screenshot& b, int tolerance, std::string* difference) {
    if (a.width != b.width || a.height != b.height) {
        if (difference) *difference = "sizes differ: " + SizeOf(a) + " and " + SizeOf(b);
        return false;
    }
    long differing = 0;
    std::string first;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (Near(a.At(x, y), b.At(x, y), tolerance)) continue;
            if (differing++ == 0) {
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Describe(a.At(x, y)) +
                        " and " + Describe(b.At(x, y));
            }
        }
    }
    if (differing > 0 && difference) {
        *difference = std::to_string(differing) + " pixels differ by more than " + std::to_string(tolerance) +
                      "; the first, " + first;
    }
    return differing == 0;
}
