// The limits that a model's import runs under, and what msh's --time-limit
// and --memory-limit accept.
#pragma once

#include <cstddef>

constexpr double kMaxImportSeconds = 86400;
constexpr std::size_t kMinImportMemoryMiB = 64;
constexpr std::size_t kMaxImportMemoryMiB = 1048576;

struct ImportLimits {
    double seconds = 300;          // wall-clock time for reading, processing, fitting and writing
    std::size_t memoryMiB = 8192;  // the child's address space (RLIMIT_AS)
};
