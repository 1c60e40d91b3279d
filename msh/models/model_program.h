// A program of msh's (the viewer, the renderer) run on a model that msh
// converts into a pipe, which the program reads as its standard input: how
// it is started, waited for and stopped.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "result.h"

struct ProgramRun {
    std::string program;
    const char* name;  // how msh names the program when it can't find it
    std::vector<std::string> args;
    // Seconds after its start when the program is stopped (by SIGALRM), and
    // msh fails; 0: no limit. One program at a time has a limit: msh keeps a
    // deadline of its own (SIGALRM) for one that was stopped from outside.
    unsigned seconds = 0;
    // Variables set for the program alone.
    std::vector<std::pair<std::string, std::string>> environment = {};
};

// A ramp the program could not read would only turn the model white, or
// spoil the picture: msh says so and stops instead. Fails saying why.
Status CheckRamp(const std::string& ramp);

// The pipe that a model's records go into: readEnd for the program,
// records written to writer. False after one line saying why not.
bool MakeModelPipe(int& readEnd, std::FILE*& writer);

// Where a started program reads, writes and starts.
struct ProgramEnds {
    int input = -1;        // its standard input
    int errors = -1;       // its standard error, or -1: msh's own
    int kept = -1;         // one more descriptor that it keeps open, or -1
    std::string folder;    // where it starts, or empty: where msh runs
};

// A program started, tied to msh (it ends when msh does). Not started: pid
// -1, and error the system's reason.
struct StartedProgram {
    pid_t pid = -1;
    int error = 0;
};
StartedProgram StartProgram(const ProgramRun& run, const ProgramEnds& ends);

// Waits for the program's end: its exit status, or 128 + the signal that
// ended it, after a line when msh did not pass that signal on (a crash, a
// kill of its own; its time limit passed, when 1).
int WaitForProgram(pid_t pid, const ProgramRun& run);

// Ends a program whose model failed, even a stopped one.
void StopProgram(pid_t pid);

// The line for a program that could not be started (none when msh was
// interrupted meanwhile): status 1.
int NotStarted(const StartedProgram& program, const ProgramRun& run);
