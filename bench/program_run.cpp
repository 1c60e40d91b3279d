/*
 * Runs a child process with its standard output on a pipe, drains the pipe to its end and only
 * then waits for the child. In the other order, a child that writes more than the pipe holds would
 * block for good.
 */
#include "program_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

bool RunProgram(const std::vector<std::string>& args, const std::string& folder, std::string* output) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int channel[2];
    if (pipe(channel) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        close(channel[0]);
        close(channel[1]);
        if (folder.empty() || chdir(folder.c_str()) == 0) execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent keeps its own copy of the write end, read would never report the end.
    close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) text.append(buffer, std::size_t(got));
        if (got < 0 && errno != EINTR) break;
    }
    close(channel[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    if (output) *output = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
