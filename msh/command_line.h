// msh's command line: the commands, their arguments and options, checked
// whole before any work starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import_limits.h"
#if MSH_MODEL_COMMANDS
#include "model_fit.h"
#include "up_axis.h"
#endif

struct MshCommand {
    std::string name;  // cylinder, ramp, info, convert, view or render
    std::string in;    // info's FILE, or the model of convert, view and render
    std::string out;   // the file that cylinder, ramp, convert and render write
    std::string ramp;  // view and render: --ramp, empty for the shipped one
#if MSH_MODEL_COMMANDS
    // convert, view and render: --up, and --fit with render's angles and
    // the picture's frame (from --size) for it.
    UpAxis up = UpAxis::kAuto;
    Framing framing;
#endif
    ImportLimits limits;
    // render: --size, --yaw and --pitch as checked, for the renderer.
    std::vector<std::string> renderArguments;
};

// Parses argv (UTF-8). Returns the exit status when msh is done with it:
// 0 after --help or --version, 2 after one line on standard error naming the
// mistake and pointing to the help. Nothing when command is to be run.
std::optional<int> ParseCommandLine(int argc, char** argv, MshCommand& command);
