// `msh convert`: any model that the importer reads, or a mesh file, into a
// mesh file for the viewer.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "import_limits.h"
#include "model_fit.h"
#include "result.h"
#include "up_axis.h"

struct ConvertOptions {
    UpAxis up = UpAxis::kAuto;
    Framing framing;
    ImportLimits limits;
};

// Converts the model `in` into the mesh file `out` and prints one summary
// line on standard output naming in and out, with a progress bar on
// standard error while it works, when that is a terminal. A mesh file is
// copied record for record, neither turned nor fitted. Returns the exit status: 1 after
// one line, "msh: FILE: cause", when it fails; out is then as it was before.
int ConvertModel(const std::string& in, const std::string& out, const ConvertOptions& options);

enum class PipedConversion {
    kWhole,     // every record went into the pipe
    kFailed,    // the model failed, and msh said why
    kNotTaken,  // the reader went away: what it says, and its end, tell the rest
};

// The same into pipe, which a program of msh's reads as the records come
// (view and render), for an in that CheckRegularFile has let through: the
// summary line names in alone, and pipe stays open.
// modelRead, when given, is called once the model is read and checked, as
// its records start to go into the pipe.
PipedConversion ConvertModelInto(const std::string& in, std::FILE* pipe, const ConvertOptions& options,
                                 const std::function<void()>& modelRead);
