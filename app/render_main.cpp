// quillmere_render OUT.png [--size WxH] [--yaw DEG] [--pitch DEG]: the picture
// that the viewer shows at those view angles and drawing-area size, drawn
// without a window or display into a PNG file. Reads cylinder.msh and
// tex4.dib from the folder it starts in, as the viewer does, but a picture
// is all it is for: anything that would spoil it ends the run with one line
// "quillmere_render: FILE: what went wrong" and no OUT.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bitmap_image.h"
#include "file_names.h"
#include "globals.h"
#include "headless_output.h"
#include "scene.h"
#include "shade_ramp.h"
#include "startup.h"
#include "temporary_files.h"
#include "toolkit.h"

namespace {

constexpr const char* kUsage = "quillmere_render OUT.png [--size WxH] [--yaw DEG] [--pitch DEG]";

struct RenderOptions {
    const char* outPath = nullptr;
    int width = 400, height = 400;
    float yaw = 0.0f, pitch = 0.0f;
};

void Say(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
}

// A command line that can't be used: one line, status 2.
[[noreturn]] void ExitWithUsageError(const std::string& message) {
    Say(message);
    std::exit(2);
}

// A file that spoils the picture: one line naming it, status 1.
[[noreturn]] void ExitWithError(const char* fileName, const std::string& what) {
    Say(std::string(fileName) + ": " + what);
    std::exit(1);
}

bool EndsInPng(const std::string& name) {
    const std::string suffix = ".png";
    return name.size() >= suffix.size() &&
           std::equal(suffix.rbegin(), suffix.rend(), name.rbegin(),
                      [](char wanted, char c) { return wanted == std::tolower(static_cast<unsigned char>(c)); });
}

// Degrees as strtof reads them, the whole text, finite as a float.
float ParseAngle(const char* option, const char* text) {
    char* end = nullptr;
    const float degrees = std::strtof(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(degrees))
        ExitWithUsageError(std::string(option) + " takes a finite angle in degrees, not \"" + text + "\"");
    return degrees;
}

// "WxH", two whole numbers of at least 1.
void ParseSize(const char* text, RenderOptions& options) {
    const char* last = text + std::strlen(text);
    const auto width = std::from_chars(text, last, options.width);
    const bool separated = width.ec == std::errc() && width.ptr != last && *width.ptr == 'x';
    const auto height = separated ? std::from_chars(width.ptr + 1, last, options.height) : width;
    if (!separated || height.ec != std::errc() || height.ptr != last || options.width < 1 || options.height < 1)
        ExitWithUsageError(std::string("--size takes WIDTHxHEIGHT in pixels, each at least 1, not \"") + text + "\"");
}

RenderOptions ParseOptions(int argc, char** argv) {
    RenderOptions options;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool takesValue = !std::strcmp(argument, "--size") || !std::strcmp(argument, "--yaw") ||
                                !std::strcmp(argument, "--pitch");
        if (takesValue && i + 1 == argc) ExitWithUsageError(std::string(argument) + " needs a value; usage: " + kUsage);
        if (!std::strcmp(argument, "--size")) {
            ParseSize(argv[++i], options);
        } else if (!std::strcmp(argument, "--yaw")) {
            options.yaw = ParseAngle(argument, argv[++i]);
        } else if (!std::strcmp(argument, "--pitch")) {
            options.pitch = ParseAngle(argument, argv[++i]);
        } else if (argument[0] != '-' && !options.outPath) {
            options.outPath = argument;
        } else {
            ExitWithUsageError(std::string("unexpected \"") + argument + "\"; usage: " + kUsage);
        }
    }
    if (!options.outPath) ExitWithUsageError(std::string("no output file; usage: ") + kUsage);
    if (!*options.outPath) ExitWithUsageError(std::string("the output file's name is empty; usage: ") + kUsage);
    if (!EndsInPng(options.outPath))
        ExitWithUsageError(std::string(options.outPath) + ": the output file's name must end in .png; usage: " + kUsage);
    return options;
}

// The viewer's reader says nothing of why a file does not open; opening it
// first gets the system's reason.
void CheckOpens(const char* fileName) {
    std::FILE* file = OpenFile(fileName, "rb");
    if (!file) ExitWithError(fileName, std::string("cannot open it: ") + std::strerror(errno));
    std::fclose(file);
}

void LoadMesh() {
    CheckOpens(kMeshFileName);
    if (!g_mesh.Load(kMeshFileName)) ExitWithError(kMeshFileName, "is not a complete mesh file");
}

ImageRecord ReadRamp() {
    CheckOpens(kRampFileName);
    Result<ImageRecord> read = ReadBitmapFile(kRampFileName);
    if (!read) ExitWithError(kRampFileName, read.reason() == kBitmapNotOpened ? "cannot read it" : read.reason());
    return std::move(*read);
}

}  // namespace

int main(int argc, char** argv) {
    RemoveTemporariesOnSignals();  // a signal during the write leaves nothing beside OUT
    const RenderOptions options = ParseOptions(argc, argv);
    g_rotationY = options.yaw;
    g_rotationX = options.pitch;
    // The context first: it is made while msh may still be writing the mesh.
    OpenViewerWindow(options.width, options.height);
    LoadMesh();
    const ImageRecord ramp = ReadRamp();
    if (!OpenGlTakesRamp(ramp))
        ExitWithError(kRampFileName, "OpenGL refuses it as a shading ramp (" + std::to_string(ramp.width) + " pixels wide)");
    SetUpDrawing();
    WriteFramesTo(options.outPath);
    return RunEventLoop(DisplayFrame);
}
