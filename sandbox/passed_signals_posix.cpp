#include "passed_signals.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdlib>

#include "temporary_files.h"

namespace {

constexpr int kPassedSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The importer and the program that reads what it writes, or a batch's jobs.
volatile sig_atomic_t g_children[kMostChildren] = {};
volatile sig_atomic_t g_interruption = 0;
bool g_pipeIgnoredAtStart = true;  // until IgnoreBrokenPipes says otherwise, the program has not touched it

void PassOn(int signal) {
    const int callersErrno = errno;
    if (!g_interruption) g_interruption = signal;
    for (const volatile sig_atomic_t& child : g_children)
        if (child > 0) kill(pid_t(child), signal);
    errno = callersErrno;
}

sigset_t PassedSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kPassedSignals) sigaddset(&set, signal);
    return set;
}

}  // namespace

void IgnoreBrokenPipes() {
    g_pipeIgnoredAtStart = IsSignalIgnored(SIGPIPE);
    std::signal(SIGPIPE, SIG_IGN);
}

void PassSignalsToChildren() {
    struct sigaction passOn {};
    passOn.sa_handler = PassOn;
    passOn.sa_flags = SA_RESTART;
    sigemptyset(&passOn.sa_mask);
    for (int signal : kPassedSignals)
        if (!IsSignalIgnored(signal)) sigaction(signal, &passOn, nullptr);
}

int Interruption() { return g_interruption; }

pid_t ForkTiedChild(int deathSignal) {
    const sigset_t passed = PassedSignalSet();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &passed, &before);
    if (g_interruption) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        errno = EINTR;
        return -1;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        for (int signal : kPassedSignals)
            if (!IsSignalIgnored(signal)) std::signal(signal, SIG_DFL);
        if (!g_pipeIgnoredAtStart) std::signal(SIGPIPE, SIG_DFL);
        // A death signal ignored since the parent started would not end the child.
        prctl(PR_SET_PDEATHSIG, IsSignalIgnored(deathSignal) ? SIGKILL : deathSignal);
        // The parent may have died before the prctl: then no death signal would come.
        if (getppid() != parent) _exit(1);
    } else if (child > 0) {
        for (volatile sig_atomic_t& slot : g_children)
            if (slot == 0) {
                slot = child;
                break;
            }
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return child;
}

int WaitForChild(pid_t child) {
    siginfo_t ended{};
    while (waitid(P_PID, pid_t(child), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    // No longer a target while its number is still its own: once reaped, the
    // number may go to another process.
    for (volatile sig_atomic_t& slot : g_children)
        if (slot == child) slot = 0;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

void EndBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    std::_Exit(128 + signal);  // not reached: the default action ends the process
}
