// msh: makes, inspects and converts the data files that the viewer reads,
// and shows any model in the viewer.
#include "msh.h"

#include <cstdio>

#include "command_line.h"
#include "command_table.h"
#include "help.h"
#include "report.h"

#ifndef MSH_VERSION
#error "MSH_VERSION is the project's version, set by the build"
#endif

int MshMain(int argc, char** argv) {
    const Result<MshCommand> command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!command) return Report(command.reason()), 2;
    if (command->helpAsked) return PrintHelp(command->name), 0;
    if (command->versionAsked) return std::printf("msh %s\n", MSH_VERSION), 0;
    return FindCommand(command->name)->run(*command);
}
