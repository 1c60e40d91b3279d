/*
 * Runs shell commands with their output captured, quotes text for them, and polls for conditions.
 */
#include "commands.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <thread>

CommandResult RunCommand(const std::string& command) {
    CommandResult result{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    // pclose waits for the command to end; one killed by a signal leaves status at -1.
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

std::string ShellWord(const std::string& text) {
    std::string word = "'";
    // No escape works inside single quotes, so a quote closes the word, adds \' and reopens it:
    // it's becomes 'it'\''s'.
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

bool WaitUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    while (true) {
        // Tested before the deadline, so even a zero timeout checks once.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
