// msh's command line: the commands, their arguments and options, checked
// whole before any work starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "banded_ramp.h"
#include "import_limits.h"
#include "render_request.h"
#if MSH_MODEL_COMMANDS
#include "model_fit.h"
#include "up_axis.h"
#endif

struct MshCommand {
    std::string name;  // cylinder, ramp, info, convert, view, render or thumbnail
    std::string in;    // info's FILE, or the model of convert, view and render
    std::string out;   // the file that cylinder, ramp, convert and render write
    std::string ramp;  // view and render: --ramp, empty for the shipped one
    std::optional<RampBands> bands;  // ramp, view and render: --bands
#if MSH_MODEL_COMMANDS
    // convert, view and render: --up and --fit (render frames its picture
    // with it).
    UpAxis up = UpAxis::kAuto;
    FitMode fit = FitMode::kTurn;
#endif
    ImportLimits limits;
    bool memoryLimitGiven = false;
    // render and thumbnail: the picture the renderer draws (OUT named later).
    RenderRequest picture;

    // render --out-dir DIR: a picture of each model of ins in outDir, named
    // with pictureExtension (.png, or .gif for a turntable), by jobs side by
    // side (0: one a core), each model's own msh render taking modelOptions
    // (the options as given, the batch's own left out).
    std::vector<std::string> ins;
    std::string outDir;
    std::string pictureExtension;
    int jobs = 0;
    bool skipExisting = false;
    std::vector<std::string> modelOptions;
};

// The most jobs a batch runs side by side.
constexpr int kMostBatchJobs = 256;

// Parses argv (UTF-8). Returns the exit status when msh is done with it:
// 0 after --help or --version, 2 after one line on standard error naming the
// mistake and pointing to the help. Nothing when command is to be run.
std::optional<int> ParseCommandLine(int argc, char** argv, MshCommand& command);
