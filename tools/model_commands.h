// The commands that take a model: convert, view and render.
#pragma once

#include <string>
#include <vector>

// Runs the command args[0] names, with its arguments; the usage text and 2
// for a wrong use. Where the model importer is not built, says that the
// commands run on Linux only.
int RunModelCommand(const std::vector<std::string>& args);
