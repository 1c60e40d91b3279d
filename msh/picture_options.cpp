/*
 * Checks the picture options and hands back only a Status. Numbers are parsed for their range and
 * then dropped, so a caller that needs one has to read the text again.
 */
#include "picture_options.h"

#include <algorithm>
#include <cctype>

#include "animation_timing.h"
#include "whole_number.h"

namespace {

Status CheckCount(const std::string& option, const std::string& text, int least, int most, const std::string& unit) {
    int value = 0;
    return ReadWholeNumber(option, text, least, most, unit, value);
}

bool EndsInGif(std::string name) {
    // Through unsigned char, because tolower is undefined for negative values other than EOF,
    // which UTF-8 bytes can be.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The size test comes first: for "a", size() - 4 would wrap round and compare would throw.
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".gif") == 0;
}

}  // namespace

Status CheckBackground(const std::string& text) {
    if (text == "transparent") return {};
    return Failure{"--background takes only 'transparent', not '" + text + "'"};
}

Status CheckTurntableFrames(const std::string& text) {
    return CheckCount("--turntable", text, 1, kMaxAnimationFrames, "frames");
}

Status CheckFramesPerSecond(const std::string& text) {
    return CheckCount("--fps", text, kMinFramesPerSecond, kMaxFramesPerSecond, "frames a second");
}

Status CheckAnimationPairing(const std::string& out, bool turntable, bool framesPerSecond) {
    // Tested first, so --fps alone with "a.gif" is told about the missing --turntable, not the
    // file name.
    if (framesPerSecond && !turntable) return Failure{"--fps is the frame rate of a --turntable"};
    if (turntable && !EndsInGif(out)) return Failure{"--turntable writes a GIF: OUT '" + out + "' must end in .gif"};
    if (!turntable && EndsInGif(out)) return Failure{"OUT '" + out + "' is a GIF, written only of a --turntable"};
    return {};
}
