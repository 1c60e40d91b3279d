/*
 * Turns the argument list into a RenderOptions, or ends the process at the first mistake found.
 * One pass from left to right stores the arguments, with small parsers checking one value at a
 * time; rules that join several options wait for CheckOutput after the pass, so options may come
 * in any order. The parsers here report a mistake through ExitWithUsageError, which doesn't
 * return, so their callers need no test. The text fields of the result point into argv, which
 * therefore has to outlive it.
 */
#include "render_options.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "band_colours.h"
#include "printable.h"
#include "view_geometry.h"

namespace {

// The literals join into one line, so each continued piece starts with a space.
constexpr const char* kUsage =
    "quillmere_render [--] OUT.png|OUT.gif [--size WxH | --picture WxH] [--yaw DEG] [--pitch DEG]"
    " [--background transparent] [--turntable N [--fps F]] [--stdin-mesh NAME] [--ramp FILE.dib | --bands D,M,B]"
    " [--speak-as PROGRAM] [--ready-fd FD]";

// A command line that can't be used: one line, status 2.
[[noreturn]] void ExitWithUsageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, Printable(message).c_str());
    std::exit(2);
}

// suffix has to be in lower case, since only the characters of name are lowered: OUT.PNG ends in
// .png. The length test comes first because the comparison walks back through name for as many
// characters as suffix has.
bool EndsIn(const std::string& name, const std::string& suffix) {
    return name.size() >= suffix.size() &&
           std::equal(suffix.rbegin(), suffix.rend(), name.rbegin(),
                      [](char wanted, char c) { return wanted == std::tolower(static_cast<unsigned char>(c)); });
}

// Degrees as strtof reads them, the whole text, finite as a float; within
// one turn.
float ParseAngle(const char* option, const char* text) {
    char* end = nullptr;
    const float degrees = std::strtof(text, &end);
    // end == text means that no number was read, as from an empty text; a character left at end
    // means that something follows it, as in 90deg. isfinite refuses inf and nan, which strtof
    // accepts, and 1e40, which overflows a float.
    if (end == text || *end != '\0' || !std::isfinite(degrees))
        ExitWithUsageError(std::string(option) + " takes a finite angle in degrees, not \"" + text + "\"");
    return WithinOneTurn(degrees);
}

// "WxH", two whole numbers of at least 1.
void ParseSize(const char* option, const char* text, RenderOptions& options) {
    const char* last = text + std::strlen(text);
    const auto width = std::from_chars(text, last, options.width);
    const bool separated = width.ec == std::errc() && width.ptr != last && *width.ptr == 'x';
    // The height is read only after an x; otherwise the width's result stands in for it and
    // !separated refuses the text below.
    const auto height = separated ? std::from_chars(width.ptr + 1, last, options.height) : width;
    // 640x480 passes; 640 has no separator, 640x480px stops short of last, and 0x480 reads as a
    // width of 0. A number too large for an int sets ec.
    if (!separated || height.ec != std::errc() || height.ptr != last || options.width < 1 || options.height < 1)
        ExitWithUsageError(std::string(option) + " takes WIDTHxHEIGHT in pixels, each at least 1, not \"" + text +
                           "\"");
}

// A whole number from least to most, the whole text.
int ParseCount(const char* option, const char* text, int least, int most, const char* unit) {
    int value = 0;
    const char* last = text + std::strlen(text);
    const auto read = std::from_chars(text, last, value);
    // from_chars skips no spaces and takes no plus sign, so +5 is refused, as is 5.5, which stops
    // at the point.
    if (read.ec != std::errc() || read.ptr != last || value < least || value > most)
        ExitWithUsageError(std::string(option) + " takes a whole number of " + unit + " from " +
                           std::to_string(least) + " to " + std::to_string(most) + ", not \"" + text + "\"");
    return value;
}

// The number of a file descriptor open beside the standard streams.
int ParseOpenDescriptor(const char* option, const char* text) {
    int fd = -1;
    const char* last = text + std::strlen(text);
    const auto read = std::from_chars(text, last, fd);
    // F_GETFD only reads the descriptor's flags, and fails when the number names no open one.
    if (read.ec != std::errc() || read.ptr != last || fd <= 2 || fcntl(fd, F_GETFD) < 0)
        ExitWithUsageError(std::string(option) + " takes the number of an open file descriptor above 2, not \"" +
                           text + "\"");
    return fd;
}

bool Is(const char* argument, const char* option) { return !std::strcmp(argument, option); }

// sizeGiven and fpsGiven are passed in because the values in options can't tell an option left out
// from one given its default.
void CheckOutput(const RenderOptions& options, bool sizeGiven, bool fpsGiven) {
    // A std::string can't be made from a null pointer, so this test precedes the copy. An empty
    // argument does become outPath and is refused after it.
    if (!options.outPath) ExitWithUsageError(std::string("no output file; usage: ") + kUsage);
    const std::string out = options.outPath;
    if (out.empty()) ExitWithUsageError(std::string("the output file's name is empty; usage: ") + kUsage);
    if (sizeGiven && options.cropped) ExitWithUsageError("--size and --picture exclude each other");
    if (fpsGiven && !options.turntableFrames) ExitWithUsageError("--fps is the frame rate of a --turntable");
    const bool gif = EndsIn(out, ".gif");
    if (options.turntableFrames && !gif)
        ExitWithUsageError(out + ": --turntable writes a GIF, so the output file's name must end in .gif");
    // Together with the test above, a GIF and a turntable require each other; a name that gets
    // past both without .gif is for a single picture.
    if (gif && !options.turntableFrames)
        ExitWithUsageError(out + ": a GIF is written only of a --turntable; usage: " + kUsage);
    if (!gif && !EndsIn(out, ".png"))
        ExitWithUsageError(out + ": the output file's name must end in .png (or .gif); usage: " + kUsage);
    if (options.rampPath && options.bands) ExitWithUsageError("--ramp and --bands exclude each other");
}

}  // namespace

// For --yaw -30 OUT.png, the first round takes --yaw and steps i on to -30, whose dash is thus
// never tested as an option; the next round stores OUT.png.
RenderOptions ParseRenderOptions(int argc, char** argv) {
    RenderOptions options;
    bool sizeGiven = false, fpsGiven = false, optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // Lists the options that read argv[++i] below. A new one belongs in both places, or as the
        // last argument it would step past the end.
        const bool takesValue = !optionsEnded &&
                                (Is(argument, "--size") || Is(argument, "--picture") || Is(argument, "--yaw") ||
                                 Is(argument, "--pitch") || Is(argument, "--background") ||
                                 Is(argument, "--turntable") || Is(argument, "--fps") || Is(argument, "--stdin-mesh") ||
                                 Is(argument, "--ramp") || Is(argument, "--bands") || Is(argument, "--speak-as") ||
                                 Is(argument, "--ready-fd"));
        if (takesValue && i + 1 == argc) ExitWithUsageError(std::string(argument) + " needs a value; usage: " + kUsage);
        // A second name without a dash falls through to the unexpected-argument error. After --,
        // even -a.png is stored, if no output was named before.
        if ((optionsEnded || argument[0] != '-') && !options.outPath) {
            options.outPath = argument;
        } else if (optionsEnded) {
            ExitWithUsageError(std::string("unexpected \"") + argument + "\"; usage: " + kUsage);
        } else if (Is(argument, "--")) {
            optionsEnded = true;
        } else if (Is(argument, "--size") || Is(argument, "--picture")) {
            // argument still points to the option while ++i moves on to its value, so messages can
            // name both. Both options write the same width and height.
            ParseSize(argument, argv[++i], options);
            (Is(argument, "--size") ? sizeGiven : options.cropped) = true;
        } else if (Is(argument, "--yaw")) {
            options.yaw = ParseAngle(argument, argv[++i]);
        } else if (Is(argument, "--pitch")) {
            options.pitch = ParseAngle(argument, argv[++i]);
        } else if (Is(argument, "--background")) {
            if (!Is(argv[++i], "transparent"))
                ExitWithUsageError(std::string("--background takes only \"transparent\", not \"") + argv[i] + "\"");
            options.transparent = true;
        } else if (Is(argument, "--turntable")) {
            options.turntableFrames = ParseCount(argument, argv[++i], 1, kMaxAnimationFrames, "frames");
        } else if (Is(argument, "--fps")) {
            options.framesPerSecond =
                ParseCount(argument, argv[++i], kMinFramesPerSecond, kMaxFramesPerSecond, "frames a second");
            fpsGiven = true;
        } else if (Is(argument, "--stdin-mesh")) {
            options.stdinMeshName = argv[++i];
        } else if (Is(argument, "--ramp")) {
            options.rampPath = argv[++i];
        } else if (Is(argument, "--bands")) {
            const Result<RampBands> bands = ParseBands(argv[++i]);
            if (!bands) ExitWithUsageError(bands.reason());
            options.bands = *bands;
        } else if (Is(argument, "--speak-as")) {
            options.speakAs = argv[++i];
        } else if (Is(argument, "--ready-fd")) {
            options.readyFd = ParseOpenDescriptor(argument, argv[++i]);
        } else {
            ExitWithUsageError(std::string("unexpected \"") + argument + "\"; usage: " + kUsage);
        }
    }
    CheckOutput(options, sizeGiven, fpsGiven);
    return options;
}
