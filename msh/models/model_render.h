// msh render and msh thumbnail: the renderer run on a model that msh
// converts into a pipe to its standard input, told where its mesh and its
// ramp come from and by which names to speak of them, in msh's name.
#pragma once

#include <optional>
#include <string>

#include "banded_ramp.h"
#include "model_conversion.h"
#include "model_program.h"

// Starts the renderer (run.args: what it draws) on in, drawing out with the
// ramp of bands when given, else rampPath or, when that is empty, the
// shipped one; once its context has taken the drawing area, converts in
// into its standard input; then waits for it. What the renderer says reaches
// msh's standard error as it said it, as msh's own lines. Returns its exit
// status (1 after a line when it crashed), or 1 after one "msh: ..." line
// when the model, the ramp or the renderer can't be had. When msh is
// interrupted (and the signal passed on to the renderer), it ends by the
// same signal.
int RenderModel(ProgramRun run, const std::string& in, const std::string& out, const std::string& rampPath,
                const std::optional<RampBands>& bands, const ConvertOptions& options);
