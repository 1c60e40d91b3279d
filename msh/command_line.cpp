#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>

#include "command_table.h"

namespace {

// "COMMAND: what; see msh COMMAND --help", or with no command "what; see
// msh --help": a mistake in the arguments.
Failure Mistake(const std::string& command, const std::string& what) {
    const std::string named = command.empty() ? "" : command + " ";
    return Failure{(command.empty() ? "" : command + ": ") + what + "; see msh " + named + "--help"};
}

// Read ahead of the parser, which would take a following option for a
// value, and a repeated option for a change of mind. Help is asked for
// anywhere but in an option's value. The options as given, each with its
// value, are kept for a batch's models but for the batch's own.
Status ReadAhead(const CommandRow& row, const std::vector<std::string>& args, MshCommand& command) {
    const std::string& name = row.name;
    std::map<std::string, const MshOption*> options;
    for (const MshOption* option : row.options) options[option->name] = option;
    std::map<std::string, int> given;
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            command.helpAsked = true;
            return {};
        }
        const std::string option = arg.substr(0, arg.find('='));
        const auto known = options.find(option);
        const bool batchOwn = known != options.end() && known->second->batchOwn;
        const bool forEachModel = arg.size() > 1 && arg[0] == '-' && !batchOwn;
        if (forEachModel) command.modelOptions.push_back(arg);
        if (known == options.end() || !known->second->value) continue;
        if (++given[option] > 1) return Mistake(name, option + " is given twice");
        if (option != arg && arg.size() == option.size() + 1) return Mistake(name, option + " needs a value");
        if (option != arg) continue;  // --option=value
        if (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0) return Mistake(name, arg + " needs a value");
        ++i;  // its value, whatever it looks like
        if (forEachModel) command.modelOptions.push_back(args[i]);
    }
    return {};
}

// Reads what follows the command's name by the command's row.
Status ParseOptions(const CommandRow& row, const std::vector<std::string>& args, MshCommand& command) {
    const std::string& name = row.name;
    const Status ahead = ReadAhead(row, args, command);
    if (!ahead || command.helpAsked) return ahead;
    CLI::App app;
    app.set_help_flag();
    app.allow_extras();
    app.allow_windows_style_options(false);  // "/x" is a file, as on every system
    std::vector<std::string> files(row.manyFiles ? 0 : row.files.size());
    if (row.manyFiles)
        app.add_option(row.files.at(0), command.files);
    else
        for (std::size_t f = 0; f < files.size(); ++f) app.add_option(row.files[f], files[f]);
    std::map<std::string, std::string> values;
    std::map<std::string, bool> flags;
    for (const MshOption* option : row.options) {
        if (option->value)
            app.add_option(option->name, values[option->name]);
        else
            app.add_flag(option->name, flags[option->name]);
    }
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);  // the parser takes its arguments last first
    } catch (const CLI::ParseError& error) {
        return Mistake(name, error.what());
    }
    // The "--" that ends the options is no extra; what follows it is no option.
    std::vector<std::string> extras = app.remaining();
    const auto endOfOptions = std::find(extras.begin(), extras.end(), "--");
    const bool firstBeforeTheEnd = endOfOptions != extras.begin();
    if (endOfOptions != extras.end()) extras.erase(endOfOptions);
    if (!extras.empty()) {
        const std::string& extra = extras.front();
        const bool option = firstBeforeTheEnd && extra.size() > 1 && extra[0] == '-';
        return Mistake(name, (option ? "unknown option '" : "unexpected argument '") + extra + "'");
    }
    if (!row.manyFiles) command.files = files;
    for (const MshOption* option : row.options)
        if (app.count(option->name) > 0) command.given.insert(option->name);

    if (row.takeFiles) {
        const Status taken = row.takeFiles(command);
        if (!taken) return Mistake(name, taken.reason());
    }
    for (const MshOption* option : row.options) {
        if (!command.Given(option->name) || !option->read) continue;
        const Status read = option->read(option->value ? values[option->name] : "", command);
        if (!read) return Mistake(name, read.reason());
    }
    const Status checked = row.check ? row.check(command) : Status();
    return checked ? checked : Mistake(name, checked.reason());
}

}  // namespace

Result<MshCommand> ParseCommandLine(const std::vector<std::string>& args) {
    MshCommand command;
    if (args.empty()) return Mistake("", "a command is missing");
    if (args[0] == "--help" || args[0] == "-h") {
        if (args.size() > 2 || (args.size() == 2 && !FindCommand(args[1])))
            return Mistake("", "unexpected argument '" + args[1] + "'");
        command.helpAsked = true;
        if (args.size() == 2) command.name = args[1];
        return command;
    }
    if (args[0] == "--version") {
        if (args.size() > 1) return Mistake("", "unexpected argument '" + args[1] + "'");
        command.versionAsked = true;
        return command;
    }
    if (args[0].rfind("-", 0) == 0) return Mistake("", "unknown option '" + args[0] + "'");
    command.name = args[0];
    for (const AbsentCommand& absent : AbsentCommands())
        if (command.name == absent.name) return Failure{"'" + command.name + "' " + absent.why};
    const CommandRow* row = FindCommand(command.name);
    if (!row) return Mistake("", "unknown command '" + command.name + "'");
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (row->parse) {
        const Status parsed = row->parse(rest, command);
        if (!parsed) return Mistake(command.name, parsed.reason());
        return command;
    }
    const Status parsed = ParseOptions(*row, rest, command);
    if (!parsed) return Failure{parsed.reason()};
    return command;
}
