// quillmere_render OUT.png [--size WxH] [--yaw DEG] [--pitch DEG]: the picture
// that the viewer shows at those view angles and drawing-area size, drawn
// without a window or display into a PNG file. Reads cylinder.msh and
// tex4.dib from the folder it starts in, as the viewer does.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "globals.h"
#include "headless_output.h"
#include "scene.h"
#include "startup.h"
#include "toolkit.h"

namespace {

constexpr const char* kUsage = "quillmere_render OUT.png [--size WxH] [--yaw DEG] [--pitch DEG]";

struct RenderOptions {
    const char* outPath = nullptr;
    int width = 400, height = 400;
    float yaw = 0.0f, pitch = 0.0f;
};

// A command line that can't be used: one line, status 2.
[[noreturn]] void Refuse(const std::string& message) {
    std::fprintf(stderr, "Error: %s\n", message.c_str());
    std::exit(2);
}

// Degrees as strtof reads them, the whole text, finite as a float.
float ParseAngle(const char* option, const char* text) {
    char* end = nullptr;
    const float degrees = std::strtof(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(degrees))
        Refuse(std::string(option) + " takes a finite angle in degrees, not \"" + text + "\"");
    return degrees;
}

// "WxH", two whole numbers of at least 1.
void ParseSize(const char* text, RenderOptions& options) {
    const char* last = text + std::strlen(text);
    const auto width = std::from_chars(text, last, options.width);
    const bool separated = width.ec == std::errc() && width.ptr != last && *width.ptr == 'x';
    const auto height = separated ? std::from_chars(width.ptr + 1, last, options.height) : width;
    if (!separated || height.ec != std::errc() || height.ptr != last || options.width < 1 || options.height < 1)
        Refuse(std::string("--size takes WIDTHxHEIGHT in pixels, each at least 1, not \"") + text + "\"");
}

RenderOptions ParseOptions(int argc, char** argv) {
    RenderOptions options;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool takesValue = !std::strcmp(argument, "--size") || !std::strcmp(argument, "--yaw") ||
                                !std::strcmp(argument, "--pitch");
        if (takesValue && i + 1 == argc) Refuse(std::string(argument) + " needs a value; usage: " + kUsage);
        if (!std::strcmp(argument, "--size")) {
            ParseSize(argv[++i], options);
        } else if (!std::strcmp(argument, "--yaw")) {
            options.yaw = ParseAngle(argument, argv[++i]);
        } else if (!std::strcmp(argument, "--pitch")) {
            options.pitch = ParseAngle(argument, argv[++i]);
        } else if (argument[0] != '-' && !options.outPath) {
            options.outPath = argument;
        } else {
            Refuse(std::string("unexpected \"") + argument + "\"; usage: " + kUsage);
        }
    }
    if (!options.outPath) Refuse(std::string("no output file; usage: ") + kUsage);
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const RenderOptions options = ParseOptions(argc, argv);
    g_rotationY = options.yaw;
    g_rotationX = options.pitch;
    StartViewer(options.width, options.height);
    WriteFramesTo(options.outPath);
    return RunEventLoop(DisplayFrame);
}
