// msh view and msh render: a model converted into a private temporary folder
// with the ramp, a program run there on it, the folder removed afterwards.
#pragma once

#include <string>
#include <vector>

#include "model_conversion.h"

// Converts in (as cylinder.msh) into a new private folder beside the ramp
// (tex4.dib; rampPath empty: the shipped one), runs program with args in
// that folder, waits for it and removes the folder, also when msh is
// interrupted. Returns the program's exit status (128 + the signal when one
// ended it), or 1 after one "msh: ..." line when the model, the ramp or the
// program can't be had; 128 + the signal when msh itself was interrupted
// before the program ran. programName is how msh names a program it can't
// find.
int RunOnConvertedModel(const std::string& program, const char* programName, const std::vector<std::string>& args,
                        const std::string& in, const std::string& rampPath, const ConvertOptions& options);
