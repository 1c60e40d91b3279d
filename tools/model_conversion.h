// `msh convert`: any model that the importer reads, or a mesh file, into a
// mesh file for the viewer.
#pragma once

#include <string>

#include "isolated_import.h"

struct ConvertOptions {
    bool fit = true;
    ImportLimits limits;
};

// Converts the model `in` into the mesh file `out` and prints one summary
// line on standard output (with a progress bar on standard error while it
// works, when that is a terminal). A mesh file is copied record for record,
// with no fit. On failure prints one line, "msh: FILE: cause", on standard
// error and returns false; out is then as it was before.
bool ConvertModel(const std::string& in, const std::string& out, const ConvertOptions& options);
