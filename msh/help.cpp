/*
 * Prints the usage line, then the chosen rows of the command table, then the notes on their
 * options. The notes are gathered in a set while the commands print, so they come last, by rank,
 * and one that several options share appears once.
 */
#include "help.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#include "command_table.h"

namespace {

// "  msh NAME SYNOPSIS", the text beside it from column 26, or below it
// when the synopsis reaches that far.
void PrintCommand(const CommandRow& command) {
    constexpr int kTextColumn = 25;
    const std::string head = std::string("  msh ") + command.name + " " + command.synopsis;
    std::printf("%s", head.c_str());
    // Only the last line of a synopsis with line breaks, such as view's, decides whether the text
    // fits beside it.
    const std::size_t lastLine = head.rfind('\n') == std::string::npos ? 0 : head.rfind('\n') + 1;
    bool beside = head.size() - lastLine < std::size_t(kTextColumn);
    const std::string& text = command.text;
    for (std::size_t line = 0; line < text.size();) {
        // Past the last newline find gives npos, which min cuts to the text's size; end + 1 then
        // ends the loop.
        const std::size_t end = std::min(text.find('\n', line), text.size());
        if (beside) {
            std::printf("%*s%s\n", int(kTextColumn - (head.size() - lastLine)), "", text.substr(line, end - line).c_str());
            beside = false;
        } else {
            std::printf("\n%*s%s", kTextColumn, "", text.substr(line, end - line).c_str());
            if (end >= text.size()) std::printf("\n");
        }
        line = end + 1;
    }
}

// Notes of one rank keep their places: none goes unprinted.
struct ByRank {
    bool operator()(const HelpNote* a, const HelpNote* b) const {
        // std::less orders unrelated pointers, where a bare < promises nothing.
        return a->rank != b->rank ? a->rank < b->rank : std::less<const HelpNote*>()(a, b);
    }
};

}  // namespace

void PrintHelp(const std::string& only) {
    std::printf("usage: msh COMMAND ARGUMENTS (msh COMMAND --help for one command; -- ends the options)\n");
    std::set<const HelpNote*, ByRank> notes;
    for (const CommandRow* command : Commands()) {
        // A name that matches no row leaves the usage line alone on the output.
        if (!only.empty() && only != command->name) continue;
        PrintCommand(*command);
        for (const MshOption* option : command->options)
            if (option->note) notes.insert(option->note);
    }
    if (only.empty()) std::printf("  msh --help             this text\n  msh --version          the version\n");
    for (const HelpNote* note : notes) std::printf("%s", note->text.c_str());
}
