// How the benchmark ends when something it needs fails: one line, status 1.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void ExitWithError(const std::string& what) {
    std::fprintf(stderr, "quillmere_bench: %s\n", what.c_str());
    std::exit(1);
}
