// `msh convert`: any model that the importer reads, or a mesh file, into a
// mesh file for the viewer.
#pragma once

#include <string>

#include "import_limits.h"
#include "result.h"

struct ConvertOptions {
    bool fit = true;
    ImportLimits limits;
};

// Fails ("cannot write it: ...") unless the folder that would hold out
// exists: said before any work starts.
Status CheckFolderFor(const std::string& out);

// Converts the model `in` into the mesh file `out` and prints one summary
// line on standard output naming in (and out, unless it is a scratch file of
// msh's own), with a progress bar on standard error while it works, when
// that is a terminal. A mesh file is copied record for record, with no fit.
// Returns the exit status: 1 after one line, "msh: FILE: cause", when it
// fails; out is then as it was before.
int ConvertModel(const std::string& in, const std::string& out, bool outIsScratch, const ConvertOptions& options);
