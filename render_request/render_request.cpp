/*
 * Turns command-line text into a checked request for a picture, and turns such a request back into
 * arguments. Tables of options pair a name with a reader function; the parser looks an argument up
 * there and lets the reader check the value and store it. Rules that span several options wait
 * until the whole line is read, so the order of the options does not matter. Mistakes come back as
 * a Failure holding one line of text, and nothing is printed here. The writer leaves out what
 * still has its default, so parser, tables and writer must change together.
 */
#include "render_request.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "band_colours.h"
#include "file_names.h"
#include "whole_number.h"

namespace {

Status ReadAngle(const char* option, const std::string& text, float& degrees) {
    char* end = nullptr;
    // Read as a double first, so that text such as 1e39, finite as a double but too large for a
    // float, is refused by the second finiteness test. The test for empty text is needed because
    // strtod leaves end at the terminator there, which would otherwise pass as 0.
    const double read = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(read) || !std::isfinite(float(read)))
        return Failure{std::string(option) + " takes a finite angle in degrees, not '" + text + "'"};
    // Read again from the text rather than narrowed from the double: rounding twice could differ
    // in the last bit from what strtof gives, and FloatText relies on strtof's reading.
    degrees = std::strtof(text.c_str(), nullptr);
    return {};
}

// "WxH", two whole numbers of at least 1.
Status ReadSize(const char* option, const std::string& text, RenderRequest& request, bool cropped) {
    int width = 0, height = 0;
    const char* last = text.data() + text.size();
    // For 640x480 the first read stops at the x and the second must end exactly at last, so
    // 640x480x fails, as does a number too large for int. from_chars skips no spaces and takes no
    // plus sign.
    const auto w = std::from_chars(text.data(), last, width);
    // The test against last comes before the dereference, for text that ends after the first
    // number.
    const bool separated = w.ec == std::errc() && w.ptr != last && *w.ptr == 'x';
    // Without a separator h is merely a copy of w, to give it a value; the test of separated below
    // already refuses the text.
    const auto h = separated ? std::from_chars(w.ptr + 1, last, height) : w;
    if (!separated || h.ec != std::errc() || h.ptr != last || width < 1 || height < 1)
        return Failure{std::string(option) + " takes WIDTHxHEIGHT in pixels, each at least 1, not '" + text + "'"};
    // Stored once both numbers have passed, so a refused size leaves the request as it was.
    request.width = width;
    request.height = height;
    request.cropped = cropped;
    return {};
}

Status ReadPicture(const std::string& text, RenderRequest& request) {
    return ReadSize("--picture", text, request, true);
}

// The lambdas in these options capture nothing, which lets them convert to the plain function
// pointer that RenderOption holds.
const RenderOption kYaw{"--yaw", "DEG", [](const std::string& text, RenderRequest& request) {
                            return ReadAngle("--yaw", text, request.yawDegrees);
                        }};
const RenderOption kPitch{"--pitch", "DEG", [](const std::string& text, RenderRequest& request) {
                              return ReadAngle("--pitch", text, request.pitchDegrees);
                          }};
const RenderOption kBackground{"--background", "transparent", [](const std::string& text, RenderRequest& request) {
                                   // Both returns are spelled as Status because a lambda without a
                                   // stated return type must deduce the same type from each.
                                   if (text != "transparent")
                                       return Status(Failure{"--background takes only 'transparent', not '" + text + "'"});
                                   request.transparent = true;
                                   return Status();
                               }};
// The lower bound is 1 because 0 frames in a request means a single picture.
const RenderOption kTurntable{"--turntable", "N", [](const std::string& text, RenderRequest& request) {
                                  return ReadWholeNumber("--turntable", text, 1, kMaxAnimationFrames, "frames",
                                                         request.turntableFrames);
                              }};
const RenderOption kFramesPerSecond{"--fps", "F", [](const std::string& text, RenderRequest& request) {
                                        // Read into a plain int, since the field is optional and
                                        // must stay unset when the value is refused.
                                        int fps = 0;
                                        const Status read = ReadWholeNumber("--fps", text, kMinFramesPerSecond,
                                                                            kMaxFramesPerSecond, "frames a second", fps);
                                        if (read) request.framesPerSecond = fps;
                                        return read;
                                    }};

// A name given as it is: any text but none.
Status ReadName(const char* option, const std::string& text, std::string& name) {
    // An empty name is refused because an empty string in the request stands for an option not
    // given, and RendererArguments would drop it.
    if (text.empty()) return Failure{std::string(option) + " names nothing"};
    name = text;
    return {};
}

const RenderOption kStdinMesh{"--stdin-mesh", "NAME", [](const std::string& text, RenderRequest& request) {
                                  return ReadName("--stdin-mesh", text, request.stdinMeshName);
                              }};
const RenderOption kRamp{"--ramp", "FILE.dib", [](const std::string& text, RenderRequest& request) {
                             return ReadRampPath(text, request.rampPath);
                         }};
const RenderOption kBands{"--bands", "DARK,MIDDLE,BRIGHT", [](const std::string& text, RenderRequest& request) {
                              return ReadRampBands(text, request.bands);
                          }};
const RenderOption kSpeakAs{"--speak-as", "PROGRAM", [](const std::string& text, RenderRequest& request) {
                                return ReadName("--speak-as", text, request.speakAs);
                            }};
const RenderOption kReadyFd{"--ready-fd", "FD", [](const std::string& text, RenderRequest& request) {
                                int fd = -1;
                                const char* last = text.data() + text.size();
                                const auto read = std::from_chars(text.data(), last, fd);
                                // Descriptors 0 to 2 are the standard streams. Whether a higher
                                // number is really open is not tested here.
                                if (read.ec != std::errc() || read.ptr != last || fd <= 2)
                                    return Status(Failure{ReadyFdMistake(text)});
                                request.readyFd = fd;
                                return Status();
                            }};

// A float's text that strtof reads back as the same float.
std::string FloatText(float value) {
    char text[32];
    // Nine significant digits are enough to tell any two floats apart: 0.1f becomes 0.100000001,
    // which reads back as the same float.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

std::string Usage() {
    std::string usage = "quillmere_render";
    // Built from the option table, so an option added there appears in the usage line too, in the
    // table's order.
    for (const RenderOption& option : RendererOptions())
        usage += std::string(" [") + option.name + " " + option.value + "]";
    return usage + " [--] OUT.png|OUT.gif";
}

}  // namespace

const std::vector<RenderOption>& PictureOptions() {
    // msh's --size is the renderer's --picture: msh keeps the model's proportions.
    static const std::vector<RenderOption> options{
        {"--size", "WxH", [](const std::string& text, RenderRequest& request) {
             // Marks the request as cropped while the message still names --size, the option that
             // was typed; RendererArguments then writes it as --picture.
             return ReadSize("--size", text, request, true);
         }},
        kYaw, kPitch, kBackground, kTurntable, kFramesPerSecond};
    return options;
}

// Built on the first call and kept until the process ends, so the parser may hold a pointer to an
// element.
const std::vector<RenderOption>& RendererOptions() {
    static const std::vector<RenderOption> options{
        {"--size", "WxH", [](const std::string& text, RenderRequest& request) {
             return ReadSize("--size", text, request, false);
         }},
        {"--picture", "WxH", ReadPicture},
        kYaw, kPitch, kBackground, kTurntable, kFramesPerSecond, kStdinMesh, kRamp, kBands, kSpeakAs, kReadyFd};
    return options;
}

Status ReadRampPath(const std::string& text, std::string& path) {
    if (text.empty()) return Failure{"--ramp names no file"};
    path = text;
    return {};
}

Status ReadRampBands(const std::string& text, std::optional<RampBands>& bands) {
    const Result<RampBands> read = ParseBands(text);
    if (!read) return Failure{read.reason()};
    bands = *read;
    return {};
}

// An empty path counts as no ramp file, which is why ReadRampPath refuses one.
Status CheckOneRamp(const std::string& path, const std::optional<RampBands>& bands) {
    if (bands && !path.empty()) return Failure{"--bands and --ramp both choose the ramp: give one of them"};
    return {};
}

std::string ReadyFdMistake(const std::string& text) {
    return "--ready-fd takes the number of an open file descriptor above 2, not '" + text + "'";
}

Status CheckPictureFile(const RenderRequest& request) {
    const std::string& out = request.out;
    const bool gif = EndsInExtension(out, ".gif"), turntable = request.turntableFrames > 0;
    if (!out.empty() && !gif && !EndsInExtension(out, ".png"))
        return Failure{"OUT '" + out + "' must end in .png or .gif" +
                       std::string(IsAllExtension(out) ? " after a name of its own" : "")};
    // Tested before the return for an empty OUT, so a frame rate without a turntable is refused
    // even while the file has no name yet.
    if (request.framesPerSecond && !turntable) return Failure{"--fps is the frame rate of a --turntable"};
    if (out.empty()) return {};
    // From here OUT ends in .gif or .png, so not being a GIF means being a PNG.
    if (turntable && !gif) return Failure{"--turntable writes a GIF: OUT '" + out + "' must end in .gif"};
    if (!turntable && gif) return Failure{"OUT '" + out + "' is a GIF, written only of a --turntable"};
    return {};
}

Result<RenderRequest> ParseRenderRequest(const std::vector<std::string>& args) {
    RenderRequest request;
    bool outGiven = false, optionsEnded = false;
    // The option names seen so far: they catch repeats, and tell --size from --picture, which
    // write the same fields.
    std::set<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& argument = args[i];
        // A second "--" is not skipped: it is taken as OUT, or refused if OUT is already given.
        if (argument == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        const RenderOption* option = nullptr;
        for (const RenderOption& o : RendererOptions())
            if (argument == o.name && !optionsEnded) option = &o;
        if (!option) {
            // Before "--" a leading dash marks a mistyped option; after it, -x.png is a valid OUT.
            // A second OUT is refused in both cases.
            if ((argument.rfind("-", 0) == 0 && !optionsEnded) || outGiven)
                return Failure{"unexpected \"" + argument + "\"; usage: " + Usage()};
            request.out = argument;
            outGiven = true;
            continue;
        }
        if (i + 1 == args.size()) return Failure{argument + " needs a value; usage: " + Usage()};
        if (!given.insert(argument).second) return Failure{argument + " is given twice"};
        // The next argument is the value whatever it looks like, so --yaw -30 works; the increment
        // keeps the loop from reading it again as an option.
        const Status read = option->read(args[++i], request);
        if (!read) return Failure{read.reason()};
    }
    if (!outGiven) return Failure{"no output file; usage: " + Usage()};
    if (request.out.empty()) return Failure{"the output file's name is empty; usage: " + Usage()};
    if (given.count("--size") && given.count("--picture")) return Failure{"--size and --picture exclude each other"};
    const Status oneRamp = CheckOneRamp(request.rampPath, request.bands);
    if (!oneRamp) return Failure{oneRamp.reason()};
    const Status file = CheckPictureFile(request);
    if (!file) return Failure{file.reason()};
    return request;
}

// A cropped 640x480 request with a yaw of 30 and OUT a.png gives --picture 640x480 --yaw 30 --
// a.png. A new field of the request needs a line here, or it is lost on the way to the renderer.
std::vector<std::string> RendererArguments(const RenderRequest& request) {
    const RenderRequest defaults;
    std::vector<std::string> args;
    // A cropped request is written even at the default 400x400, since leaving it out would read
    // back as not cropped.
    if (request.width != defaults.width || request.height != defaults.height || request.cropped)
        args.insert(args.end(), {request.cropped ? "--picture" : "--size",
                                 std::to_string(request.width) + "x" + std::to_string(request.height)});
    if (request.yawDegrees != 0) args.insert(args.end(), {"--yaw", FloatText(request.yawDegrees)});
    if (request.pitchDegrees != 0) args.insert(args.end(), {"--pitch", FloatText(request.pitchDegrees)});
    if (request.transparent) args.insert(args.end(), {"--background", "transparent"});
    if (request.turntableFrames > 0) args.insert(args.end(), {"--turntable", std::to_string(request.turntableFrames)});
    // Written whenever it was set, even if it equals the default rate.
    if (request.framesPerSecond) args.insert(args.end(), {"--fps", std::to_string(*request.framesPerSecond)});
    if (!request.stdinMeshName.empty()) args.insert(args.end(), {"--stdin-mesh", request.stdinMeshName});
    if (!request.rampPath.empty()) args.insert(args.end(), {"--ramp", request.rampPath});
    if (request.bands) args.insert(args.end(), {"--bands", BandsText(*request.bands)});
    if (!request.speakAs.empty()) args.insert(args.end(), {"--speak-as", request.speakAs});
    if (request.readyFd >= 0) args.insert(args.end(), {"--ready-fd", std::to_string(request.readyFd)});
    args.insert(args.end(), {"--", request.out});  // OUT, whatever it looks like
    return args;
}
