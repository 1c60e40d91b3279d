// Programs run by the tests and the benchmark from an argument vector, with
// no shell in between: any characters in an argument are safe, and no
// shell's start is timed.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// Where a finished program's standard output and error went.
enum class Capture {
    kTogether,    // both into output, in the order written: what a user sees
    kApart,       // standard output into output, standard error into errors
    kGoneReader,  // both into a pipe whose reader has gone, as `program | true` gives
};

struct RunOptions {
    std::string folder;  // where it starts; empty: here
    std::vector<std::pair<std::string, std::string>> set;  // environment variables set
    std::vector<std::string> unset;                        // and removed
    // setrlimit(resource, value) for each; a value for both the soft and the hard limit.
    std::vector<std::pair<int, rlim_t>> limits;
    // Ignored from its start, as `trap '' SIGNAL` leaves them; every other
    // signal has its default action and none is blocked, whatever this
    // process was started with.
    std::vector<int> ignoredSignals;
    Capture capture = Capture::kTogether;  // for RunProgram
};

struct RunResult {
    int status = 0;  // its exit status, or minus the signal that ended it
    long peakKiB = 0;  // the peak memory of its largest single process, itself or a child it waited for
    std::string output;
    std::string errors;  // with Capture::kApart
};

// Runs args[0] (a path, or a name looked up in PATH) with args to its end.
// A program that cannot be started exits with status 127, saying why on its
// standard error. Throws std::runtime_error when no process can be made.
RunResult RunProgram(const std::vector<std::string>& args, const RunOptions& options = {});

// Starts args[0] with args, without waiting, its standard output and error
// going to the open descriptors out and err (options.capture is not used),
// as the leader of a process group of its own. Throws std::runtime_error
// when no process can be made.
pid_t StartProgram(const std::vector<std::string>& args, const RunOptions& options, int out, int err);
