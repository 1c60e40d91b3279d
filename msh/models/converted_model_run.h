// msh view and msh render: a model converted into a private temporary folder
// with the ramp, a program run there on it, the folder removed afterwards.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "banded_ramp.h"
#include "model_conversion.h"

struct ProgramRun {
    std::string program;
    const char* name;  // how msh names the program when it can't find it
    std::vector<std::string> args;
    // Whether msh reads the program's standard error and says its
    // "quillmere_render: FILE: ..." lines as its own, naming the user's
    // files; those in renamed are the names the program sees, with the
    // user's for each.
    bool speaksThroughMsh = false;
    std::vector<std::pair<std::string, std::string>> renamed;
    // Seconds after its start when the program is stopped (by SIGALRM), and
    // msh fails; 0: no limit.
    unsigned seconds = 0;
    // Variables set for the program alone.
    std::vector<std::pair<std::string, std::string>> environment = {};
};

// A ramp the viewer could not read would only turn the model white: msh
// says so and stops instead. Fails saying why.
Status CheckRamp(const std::string& ramp);

// Converts in (as cylinder.msh) into a new private folder beside the ramp
// (tex4.dib: the ramp of bands when given, else a copy of rampPath or, when
// that is empty, of the shipped one), runs the program in that
// folder, waits for it and removes the folder. Returns the program's exit
// status (128 + the signal when one ended it), or 1 after one "msh: ..."
// line when the model, the ramp or the program can't be had. When msh is
// interrupted (and the signal passed on to the program), it removes the
// folder and ends by the same signal.
int RunOnConvertedModel(ProgramRun run, const std::string& in, const std::string& rampPath,
                        const std::optional<RampBands>& bands, const ConvertOptions& options);
