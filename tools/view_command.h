// `msh view`: converts a model into a private temporary folder with the
// ramp, runs the viewer there and removes the folder afterwards.
#pragma once

#include <string>

#include "model_conversion.h"

// Returns the viewer's exit status (128 + the signal when one ended it), or
// 1 after one "msh: ..." line when the model, the ramp or the viewer can't
// be had. rampPath empty: the shipped ramp.
int ViewModel(const std::string& in, const std::string& rampPath, const ConvertOptions& options);
