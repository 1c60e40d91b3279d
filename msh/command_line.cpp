#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#ifndef MSH_MODEL_COMMANDS
#define MSH_MODEL_COMMANDS 0
#endif
#ifndef MSH_RENDER_COMMAND
#define MSH_RENDER_COMMAND 0
#endif
#include "band_colours.h"
#if MSH_MODEL_COMMANDS
#include "model_import.h"
#include "model_view_options.h"
#endif
#include "animation_timing.h"
#include "batch_names.h"
#include "report.h"
#include "result.h"
#include "file_names.h"
#include "whole_number.h"
#if MSH_RENDER_COMMAND
#include "thumbnail_options.h"
#endif

#ifndef MSH_VERSION
#error "MSH_VERSION is the project's version, set by the build"
#endif

namespace {

struct CommandHelp {
    const char* name;
    const char* synopsis;
    std::string text;
};

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// The commands this msh runs, in the order of the help.
std::vector<CommandHelp> Commands() {
    std::vector<CommandHelp> commands{
        {"cylinder", "OUT.msh", "write the shipped cylinder"},
        {"ramp", "OUT.dib [--bands DARK,MIDDLE,BRIGHT]",
         "write the shipped shading ramp, or one of the --bands colours (OUT may\n"
         "end in .bmp too)"},
#if MSH_MODEL_COMMANDS
        {"info", "FILE.msh [--time-limit SECONDS] [--memory-limit MIB]",
         "describe a mesh file: header count, whole records, bounding box, odd normals"},
        {"convert", "IN OUT.msh [--up AXIS] [--fit MODE] [--no-fit] [--time-limit SECONDS]\n"
                    "             [--memory-limit MIB]",
         "convert a model (OBJ, STL, PLY, glTF/GLB, FBX, 3DS, Collada, ... or a mesh\n"
         "file, which is copied as it is) into a mesh file for the viewer: all its\n"
         "meshes, triangulated; points, lines and triangles without area dropped;\n"
         "normals kept, or made smooth up to a crease angle of " + Number(kCreaseAngleDegrees) + " degrees;\n"
         "turned up and fitted to the view (--fit default turn). A failed conversion\n"
         "leaves OUT as it was."},

        {"view", "[IN] [--ramp FILE.dib | --bands DARK,MIDDLE,BRIGHT] [--up AXIS] [--fit MODE]\n"
                 "             [--no-fit] [--time-limit SECONDS] [--memory-limit MIB]",
         "convert IN into a private temporary folder with the shipped ramp (or\n"
         "FILE.dib, or one of the --bands colours), show it in the viewer, remove\n"
         "the folder when the viewer ends, and exit with the viewer's status (--fit\n"
         "default turn); with no IN, the shipped cylinder. With no terminal to say\n"
         "it on, a failure is a desktop notification too (notify-send)"},
#endif
#if MSH_RENDER_COMMAND
        {"render", "IN OUT.png [--size WxH] [--yaw DEG] [--pitch DEG] [--background transparent]\n"
                   "             [--ramp FILE.dib | --bands DARK,MIDDLE,BRIGHT] [--up AXIS] [--fit MODE]\n"
                   "             [--no-fit] [--time-limit SECONDS] [--memory-limit MIB]\n"
                   "  msh render IN OUT.gif --turntable N [--fps F] [the options above]\n"
                   "  msh render IN... --out-dir DIR [--jobs N] [--skip-existing] [the options above]",
         "write the picture that the viewer shows of IN, turned --yaw degrees\n"
         "about the vertical axis (Right, Left) and --pitch degrees about the\n"
         "horizontal one (Down, Up), any finite angles, default 0, as an 8-bit\n"
         "RGB PNG of WxH pixels (default 400x400) in the model's proportions: the\n"
         "middle of the viewer's square drawing area of the larger side (at most\n"
         "what the OpenGL context takes); needs no display (--fit default seen,\n"
         "with --turntable spin). --background\n"
         "transparent: an RGBA PNG whose background has alpha 0. --turntable N\n"
         "(1 to " + std::to_string(kMaxAnimationFrames) +
         "): a looping GIF of N frames, frame k turned --yaw + k * 360 / N\n"
         "degrees, at --fps F frames a second (" + std::to_string(kMinFramesPerSecond) + " to " +
         std::to_string(kMaxFramesPerSecond) + ", default " + std::to_string(kDefaultFramesPerSecond) +
         "), each shown\n"
         "1/F s to the nearest hundredth, halves up (GIF's unit; 12: 0.08 s). Its\n"
         "one palette holds every colour drawn (the background, the outline's black\n"
         "and the ramp's colours that the shading reaches) while they are at most\n"
         "256; past that the ramp's are quantised, and msh says so. With\n"
         "--background transparent the background is the GIF's transparent colour.\n"
         "With --out-dir, a picture DIR/NAME.png (or .gif) of each IN (NAME: its\n"
         "file name without the extension; two INs of one NAME are refused), made\n"
         "by N jobs side by side (default: one a core, at most " + std::to_string(kMostBatchJobs) + "), the\n"
         "default --memory-limit of each cut so that all fit in the machine's\n"
         "memory. A model that fails is said and skipped; one line a model, then a\n"
         "summary; exits with 1 when any failed. A link in DIR of a picture's name\n"
         "is replaced by the picture, never written through; a FIFO, device or\n"
         "socket is refused. --skip-existing leaves a picture that is there\n"
         "already, to go on with a batch that was stopped"},
        {"thumbnail", "IN OUT.png SIZE",
         "write a SIZE by SIZE picture of IN (SIZE 1 to " + std::to_string(kMaxThumbnailSize) + ") for a file\n"
         "manager: render's picture at --yaw " + std::to_string(kThumbnailYawDegrees) + " --pitch " +
         std::to_string(kThumbnailPitchDegrees) + " --up auto --fit seen\n"
         "--background transparent. IN over " + std::to_string(kMaxThumbnailInputBytes >> 20) +
         " MiB is refused at once; the import\n"
         "gets " + Number(kThumbnailImportSeconds) + " s and " + std::to_string(kThumbnailImportMemoryMiB) +
         " MiB, the renderer " + std::to_string(kThumbnailRendererSeconds) + " s from its start, with the\n"
         "import. A model or a drawing that fails writes no OUT"},
#endif
#if !MSH_MODEL_COMMANDS
        {"info", "FILE.msh", "describe a mesh file: header count, whole records, bounding box, odd normals"},
#endif
    };
    return commands;
}

#if MSH_MODEL_COMMANDS
const std::string kModelNotes =
    "models: the importer runs in a process of its own, stopped after --time-limit seconds (default\n" +
    Number(ImportLimits().seconds) + ", at most " + Number(kMaxImportSeconds) +
    ") and given --memory-limit MiB of address space (default " + Number(double(ImportLimits().memoryMiB)) +
    ", from " + Number(double(kMinImportMemoryMiB)) + " to\n" + Number(double(kMaxImportMemoryMiB)) +
    "). A mesh file given as IN is read there too. The importer opens only regular files\n"
    "in the model's own folder or below it: a reference (a buffer, a material library, a\n"
    "texture) that leads elsewhere is not opened; without it the model fails if it needs it.\n"
    "--up AXIS (" + UpChoices() + ", default auto): the model's axis that is turned to point\n"
    "up; auto is +z for STL and 3MF, which declare no axis, and no turn for other formats (the\n"
    "importer turns those that declare one). --fit MODE (" + FitChoices() + "): seen fills the\n"
    "picture at --yaw and --pitch (render narrows the view onto the model as a normal lens\n"
    "frames it; elsewhere a model too deep for the near plane fills less), spin keeps the model\n"
    "whole at every yaw at --pitch, turn at every orientation (the viewer's user turns it),\n"
    "none keeps the file's coordinates, as --no-fit does. A mesh file given as IN is copied\n"
    "record for record: not turned, not fitted.\n";
#endif

const char kBandsNote[] =
    "--bands: the ramp's colours, from the darkest shade to the brightest, each #rrggbb or a\n"
    "CSS colour name (red, teal, RebeccaPurple, ...), e.g. --bands navy,#3080c0,white.\n";

// "  msh NAME SYNOPSIS", the text beside it from column 26, or below it
// when the synopsis reaches that far.
void PrintCommand(const CommandHelp& command) {
    constexpr int kTextColumn = 25;
    const std::string head = std::string("  msh ") + command.name + " " + command.synopsis;
    std::printf("%s", head.c_str());
    const std::size_t lastLine = head.rfind('\n') == std::string::npos ? 0 : head.rfind('\n') + 1;
    bool beside = head.size() - lastLine < std::size_t(kTextColumn);
    const std::string& text = command.text;
    for (std::size_t line = 0; line < text.size();) {
        const std::size_t end = std::min(text.find('\n', line), text.size());
        if (beside) {
            std::printf("%*s%s\n", int(kTextColumn - (head.size() - lastLine)), "", text.substr(line, end - line).c_str());
            beside = false;
        } else {
            std::printf("\n%*s%s", kTextColumn, "", text.substr(line, end - line).c_str());
            if (end >= text.size()) std::printf("\n");
        }
        line = end + 1;
    }
}

void PrintHelp(const std::string& only) {
    std::printf("usage: msh COMMAND ARGUMENTS (msh COMMAND --help for one command; -- ends the options)\n");
    for (const CommandHelp& command : Commands())
        if (only.empty() || only == command.name) PrintCommand(command);
    if (only.empty()) {
        std::printf("  msh --help             this text\n  msh --version          the version\n");
    }
#if MSH_MODEL_COMMANDS
    if (only.empty() || only == "info" || only == "convert" || only == "view" || only == "render")
        std::printf("%s", kModelNotes.c_str());
#endif
    if (only.empty() || only == "ramp" || only == "view" || only == "render") std::printf("%s", kBandsNote);
}

bool IsCommand(const std::string& name) {
    const std::vector<CommandHelp> commands = Commands();
    return std::any_of(commands.begin(), commands.end(), [&](const CommandHelp& c) { return name == c.name; });
}

// One line naming the mistake; the status of a wrong use.
int Mistake(const std::string& command, const std::string& what) {
    const std::string named = command.empty() ? "" : command + " ";
    Report((command.empty() ? "" : command + ": ") + what + "; see msh " + named + "--help");
    return 2;
}

// What OUT of each command must end in, any case.
const std::map<std::string, std::vector<std::string>> kOutExtensions{
    {"cylinder", {".msh"}}, {"ramp", {".dib", ".bmp"}}, {"convert", {".msh"}}, {"render", {".png", ".gif"}},
    {"thumbnail", {".png"}}};

Status CheckOut(const std::string& command, const std::string& out) {
    const std::vector<std::string>& allowed = kOutExtensions.at(command);
    for (const std::string& extension : allowed)
        if (EndsInExtension(out, extension)) return {};
    std::string expected;
    for (const std::string& e : allowed) expected += (expected.empty() ? "" : " or ") + e;
    return Failure{"OUT '" + out + "' must end in " + expected};
}

// The same file under two names, links and all.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// The limit that option sets, read into limits.
Status ReadLimit(const std::string& option, const std::string& text, ImportLimits& limits) {
    char* end = nullptr;
    if (option == "--time-limit") {
        const double seconds = std::strtod(text.c_str(), &end);
        if (text.empty() || *end || !(seconds > 0 && seconds <= kMaxImportSeconds))
            return Failure{"--time-limit takes seconds from above 0 to " + Number(kMaxImportSeconds) + ", not '" +
                           text + "'"};
        limits.seconds = seconds;
        return {};
    }
    const long long mib = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end || mib < (long long)kMinImportMemoryMiB || mib > (long long)kMaxImportMemoryMiB)
        return Failure{"--memory-limit takes MiB from " + Number(double(kMinImportMemoryMiB)) + " to " +
                       Number(double(kMaxImportMemoryMiB)) + ", not '" + text + "'"};
    limits.memoryMiB = std::size_t(mib);
    return {};
}

// What only a batch takes: its models' own msh render is given the rest.
const std::set<std::string> kBatchOptions{"--out-dir", "--jobs", "--skip-existing"};

// The options of each command that take a value, with how to check it.
using ValueCheck = std::function<Status(const std::string& value)>;

struct Parser {
    std::map<std::string, std::string> values;  // option -> its text
    std::map<std::string, ValueCheck> checks;

    void Value(CLI::App& app, const std::string& option, ValueCheck check) {
        app.add_option(option, values[option]);
        checks[option] = std::move(check);
    }
};

#if MSH_RENDER_COMMAND
// msh thumbnail takes its three arguments and no option: a file manager
// gives them all, and nothing else.
std::optional<int> ParseThumbnail(const std::vector<std::string>& args, MshCommand& command) {
    const std::string name = "thumbnail";
    std::vector<std::string> files(args.begin() + 1, args.end());
    const auto endOfOptions = std::find(files.begin(), files.end(), "--");
    for (auto arg = files.begin(); arg != endOfOptions; ++arg) {
        if (*arg == "--help" || *arg == "-h") return PrintHelp(name), 0;
        if (arg->size() > 1 && (*arg)[0] == '-') return Mistake(name, "unknown option '" + *arg + "'");
    }
    if (endOfOptions != files.end()) files.erase(endOfOptions);
    const Status read = ReadThumbnail(files, command);
    if (!read) return Mistake(name, read.reason());
    const Status out = CheckOut(name, command.out);
    if (!out) return Mistake(name, out.reason());
    if (SameFile(command.in, command.out))
        return Mistake(name, "OUT '" + command.out + "' is IN itself: it would replace the model");
    return std::nullopt;
}
#endif

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, MshCommand& command) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Mistake("", "a command is missing");
    if (args[0] == "--help" || args[0] == "-h") {
        if (args.size() == 1 || (args.size() == 2 && IsCommand(args[1]))) {
            PrintHelp(args.size() == 2 ? args[1] : "");
            return 0;
        }
        return Mistake("", "unexpected argument '" + args[1] + "'");
    }
    if (args[0] == "--version") {
        if (args.size() > 1) return Mistake("", "unexpected argument '" + args[1] + "'");
        std::printf("msh %s\n", MSH_VERSION);
        return 0;
    }
    if (args[0].rfind("-", 0) == 0) return Mistake("", "unknown option '" + args[0] + "'");
    command.name = args[0];
#if !MSH_MODEL_COMMANDS
    if (command.name == "convert" || command.name == "view" || command.name == "render" ||
        command.name == "thumbnail") {
#ifdef _WIN32
        Report("'" + command.name + "' runs on Linux only for now");
#else
        Report("'" + command.name + "' needs the model importer, which this msh was built without");
#endif
        return 2;
    }
#endif
#if MSH_MODEL_COMMANDS && !MSH_RENDER_COMMAND
    if (command.name == "render" || command.name == "thumbnail") {
        Report("'" + command.name + "' needs the headless renderer, which this msh was built without");
        return 2;
    }
#endif
    if (!IsCommand(command.name)) return Mistake("", "unknown command '" + command.name + "'");
    const std::string& name = command.name;
#if MSH_RENDER_COMMAND
    if (name == "thumbnail") return ParseThumbnail(args, command);
#endif
    CLI::App app;
    app.set_help_flag();
    app.allow_extras();
    app.allow_windows_style_options(false);  // "/x" is a file, as on every system
    Parser parser;
    const bool takesIn = name != "cylinder" && name != "ramp";
    const bool writesOut = kOutExtensions.count(name) > 0;
    const bool takesModel = name == "convert" || name == "view" || name == "render";
    std::string inText, outText;
    std::vector<std::string> renderFiles;  // IN OUT, or a batch's INs
    if (name == "render") {
        app.add_option("FILES", renderFiles);
    } else {
        if (takesIn) app.add_option(name == "info" ? "FILE.msh" : "IN", inText);
        if (writesOut) app.add_option(name == "ramp" ? "OUT.dib" : "OUT.msh", outText);
    }
#if MSH_MODEL_COMMANDS
    bool noFit = false;
    if (takesModel) {
        command.fit = DefaultFit(name);
        parser.Value(app, "--up", [&](const std::string& v) { return ReadUp(v, command.up); });
        parser.Value(app, "--fit", [&](const std::string& v) { return ReadFit(v, command.fit); });
        app.add_flag("--no-fit", noFit);
    }
#endif
    // Only where they are read in a child do model and mesh files have limits.
    if (takesModel || (MSH_MODEL_COMMANDS && name == "info")) {
        for (const char* option : {"--time-limit", "--memory-limit"})
            parser.Value(app, option, [&, option](const std::string& v) {
                command.memoryLimitGiven = command.memoryLimitGiven || option == std::string("--memory-limit");
                return ReadLimit(option, v, command.limits);
            });
    }
    if (name == "view" || name == "render")
        parser.Value(app, "--ramp", [&](const std::string& v) {
            command.ramp = v;
            return v.empty() ? Status(Failure{"--ramp names no file"}) : Status();
        });
    if (name == "ramp" || name == "view" || name == "render")
        parser.Value(app, "--bands", [&](const std::string& v) {
            const Result<RampBands> bands = ParseBands(v);
            if (bands) command.bands = *bands;
            return bands ? Status() : Status(Failure{bands.reason()});
        });
    if (name == "render") {
        for (const RenderOption& option : PictureOptions())
            parser.Value(app, option.name, [&, read = option.read](const std::string& v) {
                return read(v, command.picture);
            });
        parser.Value(app, "--out-dir", [&](const std::string& v) {
            command.outDir = v;
            return v.empty() ? Status(Failure{"--out-dir names no folder"}) : Status();
        });
        parser.Value(app, "--jobs", [&](const std::string& v) {
            return ReadWholeNumber("--jobs", v, 1, kMostBatchJobs, "", command.jobs);
        });
        app.add_flag("--skip-existing", command.skipExisting);
    }

    // Read ahead of the parser, which would take a following option for a
    // value, and a repeated option for a change of mind. Help is asked for
    // anywhere but in an option's value.
    // The options as given, each with its value, are kept for a batch's
    // models but for the batch's own.
    std::map<std::string, int> given;
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp(name);
            return 0;
        }
        const std::string option = arg.substr(0, arg.find('='));
        const bool forEachModel = arg.size() > 1 && arg[0] == '-' && !kBatchOptions.count(option);
        if (forEachModel) command.modelOptions.push_back(arg);
        if (!parser.checks.count(option)) continue;
        if (++given[option] > 1) return Mistake(name, option + " is given twice");
        if (option != arg && arg.size() == option.size() + 1) return Mistake(name, option + " needs a value");
        if (option != arg) continue;  // --option=value
        if (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0) return Mistake(name, arg + " needs a value");
        ++i;  // its value, whatever it looks like
        if (forEachModel) command.modelOptions.push_back(args[i]);
    }
    try {
        app.parse(argc - 1, argv + 1);  // the command's name stands where the parser expects the program's
    } catch (const CLI::ParseError& error) {
        return Mistake(name, error.what());
    }
    // The "--" that ends the options is no extra; what follows it is no option.
    std::vector<std::string> extras = app.remaining();
    const auto endOfOptions = std::find(extras.begin(), extras.end(), "--");
    const bool firstBeforeTheEnd = endOfOptions != extras.begin();
    if (endOfOptions != extras.end()) extras.erase(endOfOptions);
    if (!extras.empty()) {
        const std::string& extra = extras.front();
        const bool option = firstBeforeTheEnd && extra.size() > 1 && extra[0] == '-';
        return Mistake(name, (option ? "unknown option '" : "unexpected argument '") + extra + "'");
    }
    const bool batch = name == "render" && app.count("--out-dir") > 0;
    if (name == "render" && !batch) {
        if (renderFiles.size() > 2)
            return Mistake(name, "unexpected argument '" + renderFiles[2] + "' (more than one model needs --out-dir)");
        if (app.count("--jobs") || command.skipExisting) return Mistake(name, "--jobs and --skip-existing need --out-dir");
        inText = renderFiles.empty() ? "" : renderFiles[0];
        outText = renderFiles.size() < 2 ? "" : renderFiles[1];
    }
    if (batch && renderFiles.empty()) return Mistake(name, "IN is missing");
    if (takesIn && !batch && inText.empty() && name != "view")
        return Mistake(name, std::string(name == "info" ? "FILE" : "IN") + " is missing");
    if (writesOut && !batch && outText.empty()) return Mistake(name, "OUT is missing");
    for (const auto& [option, text] : parser.values) {
        if (app.count(option) == 0) continue;
        const Status checked = parser.checks[option](text);
        if (!checked) return Mistake(name, checked.reason());
    }
    if (command.bands && !command.ramp.empty())
        return Mistake(name, "--bands and --ramp both choose the ramp: give one of them");
    const bool turntable = name == "render" && app.count("--turntable") > 0;
#if MSH_MODEL_COMMANDS
    if (noFit) {
        const Status agreed = ReadNoFit(parser.values["--fit"], command.fit);
        if (!agreed) return Mistake(name, agreed.reason());
    }
    // A turntable's frames are framed alike: whole at every yaw.
    if (turntable && !noFit && app.count("--fit") == 0) command.fit = FitMode::kSpin;
#endif
    command.in = inText;
    command.out = outText;
    if (batch) {
        command.ins = renderFiles;
        command.pictureExtension = turntable ? ".gif" : ".png";
        const Status paired = CheckPictureFile(command.picture);
        if (!paired) return Mistake(name, paired.reason());
        const Status named = CheckPictureNames(command.ins, command.pictureExtension);
        return named ? std::nullopt : std::optional<int>(Mistake(name, named.reason()));
    }
    if (writesOut) {
        const Status out = CheckOut(name, command.out);
        if (!out) return Mistake(name, out.reason());
    }
    if (name == "render") {
        command.picture.out = command.out;
        const Status paired = CheckPictureFile(command.picture);
        if (!paired) return Mistake(name, paired.reason());
    }
    if (takesIn && writesOut && SameFile(command.in, command.out))
        return Mistake(name, "OUT '" + command.out + "' is IN itself: it would replace the model");
    return std::nullopt;
}
