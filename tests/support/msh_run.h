// msh, the build's, run as a user runs it: one way for every test of it.
#pragma once

#include <string>
#include <vector>

#include "program_run.h"

// msh with args; by default its standard output and error together, as a
// user sees them.
RunResult RunMsh(const std::vector<std::string>& args, const RunOptions& options = {});

// args with a space between each, to name a case in a test's trace.
std::string Joined(const std::vector<std::string>& args);
