// The benchmark's own programs, run with no shell in between: any
// characters in their paths are safe, and no shell's start is timed.
#pragma once

#include <string>
#include <vector>

// Runs args[0] (a path) with args, in folder (empty: here). What it writes to
// standard output goes to *output (or nowhere when output is null). True when
// it exited with status 0.
bool RunProgram(const std::vector<std::string>& args, const std::string& folder, std::string* output = nullptr);
