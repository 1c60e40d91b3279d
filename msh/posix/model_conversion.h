// `msh convert`: any model that the importer reads, or a mesh file, into a
// mesh file for the viewer.
#pragma once

#include <string>

#include "import_limits.h"

struct ConvertOptions {
    bool fit = true;
    ImportLimits limits;
};

// Empty when the folder that would hold out exists; otherwise the cause
// ("cannot write it: ..."), said before any work starts.
std::string WhyNoFolderFor(const std::string& out);

// Converts the model `in` into the mesh file `out` and prints one summary
// line on standard output naming in (and out, unless it is a scratch file of
// msh's own), with a progress bar on standard error while it works, when
// that is a terminal. A mesh file is copied record for record, with no fit.
// On failure prints one line, "msh: FILE: cause", and returns false; out is
// then as it was before.
bool ConvertModel(const std::string& in, const std::string& out, bool outIsScratch, const ConvertOptions& options);
