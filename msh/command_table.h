// msh's commands, one row each, owned by the command's own file
// (commands/NAME.cpp); the build lists those it has (command_list.cpp, made
// by CMakeLists.txt).
#pragma once

#include <string>
#include <vector>

#include "command_line.h"
#include "option.h"

struct CommandRow {
    const char* name;
    std::string synopsis;  // what follows "msh NAME" in the help
    std::string text;      // the help beside it
    std::vector<const MshOption*> options;
    // Its files' names for the parser, in order; with manyFiles one name
    // for as many files as are given.
    std::vector<const char*> files;
    bool manyFiles = false;
    // Each fails with the mistake's words alone. Reads command.files (and
    // what is given) into the command, before the options' values: a file
    // that is missing, or too many.
    Status (*takeFiles)(MshCommand& command) = nullptr;
    // The checks of the whole, once every option is read.
    Status (*check)(MshCommand& command) = nullptr;
    // A command line of its own kind: reads the arguments after the name
    // instead of the parser.
    Status (*parse)(const std::vector<std::string>& args, MshCommand& command) = nullptr;
    int (*run)(const MshCommand& command) = nullptr;
};

// A command this build has not, and why ("runs on Linux only for now").
struct AbsentCommand {
    const char* name;
    const char* why;
};

// The commands of this msh, in the help's order.
const std::vector<const CommandRow*>& Commands();
const std::vector<AbsentCommand>& AbsentCommands();

// The row of that name, or null.
const CommandRow* FindCommand(const std::string& name);

// " [NAME VALUE]" for each option: a synopsis's options where it lists each.
std::string Bracketed(const std::vector<const MshOption*>& options);
// A number as the help writes it: 0.5, 300, 86400.
std::string NumberText(double value);
