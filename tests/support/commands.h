// Running shell commands and waiting for conditions, for the tests.
#pragma once

#include <functional>
#include <string>

struct CommandResult {
    int status;          // the exit status, or -1 when it did not exit normally
    std::string output;  // what it wrote to standard output
};
// Runs a shell command to its end.
CommandResult RunCommand(const std::string& command);
// text as one word of a shell command, whatever characters it holds (a
// checkout's path may hold spaces).
std::string ShellWord(const std::string& text);

// Polls condition until it holds or timeoutSeconds pass; true if it held.
bool WaitUntil(const std::function<bool()>& condition, double timeoutSeconds);
