// The commands that take a model, where Debian builds no model importer or
// EGL (Windows): they say so instead of running.
#include <cstdio>

#include "model_commands.h"

int RunModelCommand(const std::vector<std::string>& args) {
    std::fprintf(stderr, "msh: '%s' runs on Linux only for now\n", args[0].c_str());
    return 2;
}
