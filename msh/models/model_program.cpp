#include "model_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "bitmap_image.h"
#include "passed_signals.h"
#include "regular_file.h"
#include "report.h"

namespace {

constexpr int kPipeBytes = 1 << 20;

// msh's own deadline for a program with a time limit, past its alarm: a
// program stopped from outside (SIGSTOP) holds its SIGALRM pending, and
// would keep msh waiting for ever.
constexpr unsigned kDeadlineMarginSeconds = 2;
// Then the time that a program, told to go on, has to end by its handlers
// (which remove its temporaries) before it is killed.
constexpr unsigned kKillMarginSeconds = 10;
volatile sig_atomic_t g_timed = 0;    // the program under the deadline, or 0
volatile sig_atomic_t g_overTime = 0;  // times the deadline has passed

// Told to end and to go on, the program ends by its pending alarm or the
// SIGTERM, removing its temporaries; one that still has not ended a margin
// later (stopped again, or held by a tracer) is killed.
void PassDeadline(int) {
    const int callersErrno = errno;
    if (g_timed > 0 && g_overTime == 0) {
        kill(pid_t(g_timed), SIGTERM);
        kill(pid_t(g_timed), SIGCONT);
        alarm(kKillMarginSeconds);
    } else if (g_timed > 0) {
        kill(pid_t(g_timed), SIGKILL);
    }
    g_overTime = g_overTime + 1;
    errno = callersErrno;
}

void StartDeadline(pid_t program, unsigned seconds) {
    struct sigaction pass {};
    pass.sa_handler = PassDeadline;
    pass.sa_flags = SA_RESTART;
    sigemptyset(&pass.sa_mask);
    sigaction(SIGALRM, &pass, nullptr);
    g_overTime = 0;
    g_timed = program;
    alarm(seconds + kDeadlineMarginSeconds);
}

// Waits for the program's end without reaping it, and lifts the deadline
// while its number is still its own. True when the deadline had passed.
bool EndDeadline(pid_t program) {
    siginfo_t ended{};
    while (waitid(P_PID, program, &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    if (g_timed != program) return false;
    alarm(0);
    g_timed = 0;
    return g_overTime > 0;
}

}  // namespace

Status CheckRamp(const std::string& ramp) {
    const Status regular = CheckRegularFile(ramp);
    if (!regular) return regular;
    const Result<ImageRecord> read = ReadBitmapFile(ramp.c_str());
    if (read) return {};
    return Failure{read.reason() == kBitmapNotOpened ? "cannot open it" : read.reason()};
}

bool MakeModelPipe(int& readEnd, std::FILE*& writer) {
    int ends[2];
    errno = 0;
    if (pipe2(ends, O_CLOEXEC) != 0) return Report(WithSystemReason("cannot make a pipe")), false;
    fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);  // fewer turns between writer and reader; the default serves too
    writer = fdopen(ends[1], "wb");
    if (!writer) {
        close(ends[0]);
        close(ends[1]);
        return Report(WithSystemReason("cannot make a pipe")), false;
    }
    readEnd = ends[0];
    return true;
}

StartedProgram StartProgram(const ProgramRun& run, const ProgramEnds& ends) {
    std::vector<char*> argv{const_cast<char*>(run.program.c_str())};
    for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = ForkTiedChild(SIGTERM);  // msh killed outright takes the program along
    if (child == 0) {
        dup2(ends.input, STDIN_FILENO);
        if (ends.errors >= 0) dup2(ends.errors, STDERR_FILENO);
        if (ends.kept >= 0) fcntl(ends.kept, F_SETFD, 0);  // open across the exec: its number is in the arguments
        // The alarm outlives the exec, and SIGALRM ends the program wherever it hangs, even while msh
        // waits on the pipe that it no longer reads: by its default action, whatever msh was started with.
        if (run.seconds > 0) {
            signal(SIGALRM, SIG_DFL);
            sigset_t alarmOnly;
            sigemptyset(&alarmOnly);
            sigaddset(&alarmOnly, SIGALRM);
            sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);
            alarm(run.seconds);
        }
        for (const auto& [name, value] : run.environment) setenv(name.c_str(), value.c_str(), 1);
        if (ends.folder.empty() || chdir(ends.folder.c_str()) == 0) execv(run.program.c_str(), argv.data());
        std::fprintf(stderr, "msh: %s: cannot start it: %s\n", run.program.c_str(), std::strerror(errno));
        _exit(127);
    }
    if (child > 0 && run.seconds > 0) StartDeadline(child, run.seconds);
    if (child > 0) return StartedProgram{child, 0};
    return StartedProgram{-1, errno};
}

int WaitForProgram(pid_t pid, const ProgramRun& run) {
    const bool overTime = EndDeadline(pid);
    const int status = WaitForChild(pid);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (run.seconds > 0 && (WTERMSIG(status) == SIGALRM || overTime)) {
        Report(std::string(run.name) + " ran for over " + std::to_string(run.seconds) + " s: stopped");
        return 1;
    }
    // Ended by a signal that msh did not pass on: a crash, or a kill of its own.
    if (!Interruption())
        Report(std::string(run.name) + " ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")");
    return 128 + WTERMSIG(status);
}

void StopProgram(pid_t pid) {
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);  // as a shell does: a stopped program acts on the SIGTERM once it goes on
    EndDeadline(pid);
    WaitForChild(pid);
}

int NotStarted(const StartedProgram& program, const ProgramRun& run) {
    if (Interruption()) return 1;
    errno = program.error;
    return Report(WithSystemReason("cannot start " + run.program)), 1;
}
