/*
 * Finds a command's row by its name and builds the option lists and numbers that go into the help
 * texts.
 */
#include "command_table.h"

#include <cstdio>

const CommandRow* FindCommand(const std::string& name) {
    for (const CommandRow* command : Commands())
        if (name == command->name) return command;
    return nullptr;
}

std::string Bracketed(const std::vector<const MshOption*>& options) {
    std::string bracketed;
    for (const MshOption* option : options)
        bracketed += std::string(" [") + option->name + (option->value ? std::string(" ") + option->value : "") + "]";
    return bracketed;
}

// Fifteen significant digits drop trailing zeros and hide binary rounding, so 0.1 stays 0.1. The
// longest form, such as -1.23456789012345e-308, has 22 characters and fits the buffer.
std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}
