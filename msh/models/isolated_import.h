// A model, or a mesh file, read in a child process under limits (the
// sandbox's isolated_child.h) and checked there as the viewer needs it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "import_limits.h"
#include "model_fit.h"
#include "model_import.h"
#include "progress_bar.h"

// The phase of the child's writing of the mesh file, beside the importer's.
inline constexpr char kWritingPhase[] = "writing";

// What msh hears of an import ahead of its records.
struct ImportSummary {
    std::int32_t triangles = 0;  // the records that follow
    long trianglesWithFileNormals = 0;
    long trianglesWithGeneratedNormals = 0;
    long pointsDropped = 0;
    long linesDropped = 0;
    long zeroAreaTrianglesDropped = 0;
    bool meshFile = false;  // path was a mesh file, taken record for record and never fitted
    double fitScale = 0;    // the scale that fitting applied; 0 without fitting
};

// Whether the mesh file at path is long enough for the records its header
// counts: a read of such a file that failed ran out of memory.
bool MeshFileHoldsItsRecords(const std::string& path, std::int32_t count);

// Reads path in a child under limits: a mesh file as it is, any other model
// through ImportModel, turned to up. Either is refused when it holds no
// triangles or any coordinate or normal is not a finite number; a model is
// then fitted with FitModel as framing asks (kNone: not at all). A mesh file
// is neither turned nor fitted. The child itself then writes the mesh file to
// out, an open file of msh's not yet written to, so that its records are
// copied once, and out's failure to take them goes to written; msh syncs
// and closes out as its use needs. bar shows the child's progress. A
// failure's reason is the file's fault, the time or memory limit, the
// child's crash or an interruption. modelRead, when given, is called once
// the child has answered that the model is good, as it starts to write.
Result<ImportSummary> ImportInChild(const std::string& path, UpAxis up, const Framing& framing, ProgressBar& bar,
                                    const ImportLimits& limits, std::FILE* out, Status& written,
                                    const std::function<void()>& modelRead);
