// The model importer run in a child process of its own, so that a file that
// makes it run away or crash can neither hang nor crash msh.
#pragma once

#include <cstddef>
#include <string>

#include "model_import.h"

// What msh's --time-limit and --memory-limit accept.
constexpr double kMaxImportSeconds = 86400;
constexpr std::size_t kMinImportMemoryMiB = 64;
constexpr std::size_t kMaxImportMemoryMiB = 1048576;

struct ImportLimits {
    double seconds = 300;         // wall-clock time for reading, processing, fitting and sending
    std::size_t memoryMiB = 8192;  // the child's address space (RLIMIT_AS)
};

struct IsolatedImport : ModelImport {
    double fitScale = 0;  // the scale that fitting applied; 0 without fitting
};

// ImportModel of path in a child under limits, then (in the child too) the
// check that every coordinate is finite and, when fit is true, FitToView.
// On any failure, error says why: the importer's or the model's fault, the
// time or memory limit, or the child's crash.
IsolatedImport ImportInChild(const std::string& path, bool fit, bool showProgress, const ImportLimits& limits);
