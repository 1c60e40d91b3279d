// msh view: a model converted into a private temporary folder with the
// ramp, the viewer run there on it, the folder removed afterwards.
#pragma once

#include <optional>
#include <string>

#include "banded_ramp.h"
#include "model_conversion.h"
#include "model_program.h"

// Converts in (as cylinder.msh) into a new private folder beside the ramp
// (tex4.dib: the ramp of bands when given, else a copy of rampPath or, when
// that is empty, of the shipped one), runs the program in that
// folder, waits for it and removes the folder. Returns the program's exit
// status (128 + the signal when one ended it), or 1 after one "msh: ..."
// line when the model, the ramp or the program can't be had. When msh is
// interrupted (and the signal passed on to the program), it removes the
// folder and ends by the same signal.
int RunOnConvertedModel(const ProgramRun& run, const std::string& in, const std::string& rampPath,
                        const std::optional<RampBands>& bands, const ConvertOptions& options);
