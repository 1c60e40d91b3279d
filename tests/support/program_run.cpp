#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

// name as execvp would find it in PATH, looked up before the fork so that
// the child only has to exec.
std::string Locate(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return name;
}

std::string NameOf(const std::string& assignment) { return assignment.substr(0, assignment.find('=')); }

// This process's environment with the options' changes.
std::vector<std::string> Environment(const RunOptions& options) {
    std::vector<std::string> changed;
    for (char** entry = environ; *entry; ++entry) {
        const std::string name = NameOf(*entry);
        const bool unset = std::find(options.unset.begin(), options.unset.end(), name) != options.unset.end();
        const bool set = std::any_of(options.set.begin(), options.set.end(),
                                     [&](const auto& variable) { return variable.first == name; });
        if (!unset && !set) changed.push_back(*entry);
    }
    for (const auto& [name, value] : options.set) changed.push_back(name + "=" + value);
    return changed;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// "what: the reason\n" on standard error, for the child, which may not allocate.
void Say(const std::string& what) {
    const char* reason = std::strerror(errno);
    for (const char* part : {what.c_str(), ": ", reason, "\n"}) {
        if (write(STDERR_FILENO, part, std::strlen(part)) < 0) return;
    }
}

// Everything the child needs, made before the fork: between the fork and
// the exec it allocates nothing.
struct Launch {
    Launch(const std::vector<std::string>& arguments, const RunOptions& options)
        : path(Locate(arguments.at(0))), args(arguments), environment(Environment(options)),
          argv(Pointers(args)), envp(Pointers(environment)), options(options),
          cannotLimit("cannot set the limits of " + path), cannotEnter("cannot enter " + options.folder),
          cannotRun("cannot run " + path) {}

    pid_t Start(int out, int err, bool ownGroup) {
        std::fflush(nullptr);  // nothing buffered here is written twice
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child < 0) throw std::runtime_error("cannot fork to run " + path + ": " + std::strerror(errno));
        if (child == 0) {
            // It ends with the test that ran it: a test that CTest's TIMEOUT
            // kills leaves none of its programs running.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            if (ownGroup) setpgid(0, 0);
            BecomeTheProgram(out, err);
        }
        if (ownGroup) setpgid(child, child);  // also here, so that it holds before the child runs
        return child;
    }

    [[noreturn]] void BecomeTheProgram(int out, int err) {
        for (int number = 1; number < NSIG; ++number) {
            if (number == SIGKILL || number == SIGSTOP) continue;
            const bool ignored = std::find(options.ignoredSignals.begin(), options.ignoredSignals.end(), number) !=
                                 options.ignoredSignals.end();
            signal(number, ignored ? SIG_IGN : SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (out != STDOUT_FILENO) dup2(out, STDOUT_FILENO);
        if (err != STDERR_FILENO) dup2(err, STDERR_FILENO);
        // A program run by a test starts as a user's does: with nothing open
        // of the test's but its three standard streams.
        close_range(3, ~0U, 0);
        for (const auto& [resource, value] : options.limits) {
            const rlimit limit{value, value};
            if (setrlimit(resource, &limit) != 0) {
                Say(cannotLimit);
                _exit(127);
            }
        }
        if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) {
            Say(cannotEnter);
            _exit(127);
        }
        execve(path.c_str(), argv.data(), envp.data());
        Say(cannotRun);
        _exit(127);
    }

    std::string path;
    std::vector<std::string> args, environment;
    std::vector<char*> argv, envp;
    const RunOptions& options;
    std::string cannotLimit, cannotEnter, cannotRun;
};

// Reads every descriptor to its end, each into its text.
void ReadToEnd(std::vector<std::pair<int, std::string*>> channels) {
    while (!channels.empty()) {
        std::vector<pollfd> waiting;
        for (const auto& channel : channels) waiting.push_back(pollfd{channel.first, POLLIN, 0});
        if (poll(waiting.data(), waiting.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        for (std::size_t i = waiting.size(); i-- > 0;) {
            if (waiting[i].revents == 0) continue;
            char buffer[1 << 16];
            const ssize_t got = read(waiting[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                channels[i].second->append(buffer, std::size_t(got));
            } else if (got == 0 || errno != EINTR) {
                close(waiting[i].fd);
                channels.erase(channels.begin() + std::ptrdiff_t(i));
            }
        }
    }
}

// The child's status into result, with wait4's peak memory, which covers the
// children it waited for too.
void WaitFor(pid_t child, RunResult& result) {
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) != child) {
        if (errno != EINTR) throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    result.peakKiB = usage.ru_maxrss;
}

struct Pipe {
    Pipe() {
        if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    int ends[2];
};

}  // namespace

RunResult RunProgram(const std::vector<std::string>& args, const RunOptions& options) {
    Launch launch(args, options);
    RunResult result;
    const Pipe output;
    if (options.capture == Capture::kGoneReader) close(output.ends[0]);
    if (options.capture == Capture::kApart) {
        const Pipe errors;
        const pid_t child = launch.Start(output.ends[1], errors.ends[1], false);
        close(output.ends[1]);
        close(errors.ends[1]);
        ReadToEnd({{output.ends[0], &result.output}, {errors.ends[0], &result.errors}});
        WaitFor(child, result);
        return result;
    }
    const pid_t child = launch.Start(output.ends[1], output.ends[1], false);
    close(output.ends[1]);
    if (options.capture == Capture::kTogether) ReadToEnd({{output.ends[0], &result.output}});
    WaitFor(child, result);
    return result;
}

pid_t StartProgram(const std::vector<std::string>& args, const RunOptions& options, int out, int err) {
    return Launch(args, options).Start(out, err, true);
}
