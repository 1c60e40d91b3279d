/*
 * Puts the program's path ahead of args and hands the list to RunProgram; Joined quotes nothing,
 * so its result is for display only.
 */
#include "msh_run.h"

RunResult RunMsh(const std::vector<std::string>& args, const RunOptions& options) {
    std::vector<std::string> command{MSH_PATH};
    command.insert(command.end(), args.begin(), args.end());
    return RunProgram(command, options);
}

std::string Joined(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) line += (line.empty() ? "" : " ") + arg;
    return line;
}
