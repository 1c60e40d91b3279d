// msh's command line read into what it asks, checked whole before any work
// starts: a command and its values, or the help, or the version. Reading
// does nothing else.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "banded_ramp.h"
#include "import_limits.h"
#include "model_fit.h"
#include "render_request.h"
#include "up_axis.h"

struct MshCommand {
    std::string name;           // the command: cylinder, ramp, info, convert, view, render or thumbnail
    bool helpAsked = false;     // its help, or with no name msh's
    bool versionAsked = false;  // msh --version
    std::set<std::string> given;     // the options given
    std::vector<std::string> files;  // as given, before the command takes them

    std::string in;    // info's FILE, or the model of convert, view, render and thumbnail
    std::string out;   // the file that cylinder, ramp, convert, render and thumbnail write
    std::string ramp;  // view and render: --ramp, empty for the shipped one
    std::optional<RampBands> bands;  // ramp, view and render: --bands
    // convert, view and render: --up and --fit (render frames its picture
    // with it).
    UpAxis up = UpAxis::kAuto;
    FitMode fit = FitMode::kTurn;
    ImportLimits limits;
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

    bool Given(const std::string& option) const { return given.count(option) > 0; }
};

// Reads args (argv without the program, UTF-8) by the rows of
// command_table.h. Fails with the one line that names the mistake (after
// "msh: "), pointing to the help where the arguments are wrong. A command's
// row reads and checks its files and values and fails with the mistake's
// words alone.
Result<MshCommand> ParseCommandLine(const std::vector<std::string>& args);
