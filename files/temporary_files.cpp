#include "temporary_files.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// SIGALRM too: a program under a time limit of alarm() ends by it.
constexpr int kRemovingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGALRM};

// A lock-free atomic is what a signal handler may read.
static_assert(std::atomic<pid_t>::is_always_lock_free);

struct Temporary {
    // The process whose entry it is, set once the name is complete; any other
    // value (0, or a parent's number in a forked child) makes the slot free.
    std::atomic<pid_t> owner{0};
    char name[PATH_MAX]{};
};
Temporary g_temporaries[kMaxTemporaries];

class SignalsHeldBack {
public:
    SignalsHeldBack() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &before_);
    }
    ~SignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

private:
    sigset_t before_;
};

bool Store(const char* name, std::size_t length) {
    const SignalsHeldBack held;
    const pid_t self = getpid();
    for (Temporary& slot : g_temporaries) {
        if (slot.owner.load() == self) continue;
        std::memcpy(slot.name, name, length + 1);
        slot.owner.store(self);
        return true;
    }
    return false;
}

// Async-signal-safe, and leaves errno as it was.
void RemoveRegisteredTemporaries() {
    const int callersErrno = errno;
    const pid_t self = getpid();
    for (const Temporary& slot : g_temporaries)
        if (slot.owner.load() == self) unlink(slot.name);
    errno = callersErrno;
}

void RemoveAndEnd(int signal) {
    RemoveRegisteredTemporaries();
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signal, &defaultAction, nullptr);
    // Held back until this handler returns, then it ends the process.
    raise(signal);
}

}  // namespace

bool RegisterTemporary(const char* name) {
    const std::size_t length = std::strlen(name);
    if (length >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (Store(name, length)) return true;
    errno = EMFILE;
    return false;
}

// One atomic store: a handler sees the entry whole or not at all.
void ForgetTemporary(const char* name) {
    const pid_t self = getpid();
    for (Temporary& slot : g_temporaries) {
        if (slot.owner.load() == self && std::strcmp(slot.name, name) == 0) {
            slot.owner.store(0);
            return;
        }
    }
}

void RemoveTemporariesOnSignals() {
    struct sigaction removeAndEnd {};
    removeAndEnd.sa_handler = RemoveAndEnd;
    // One removal at a time, even when two of them come together.
    sigemptyset(&removeAndEnd.sa_mask);
    for (int signal : kRemovingSignals) sigaddset(&removeAndEnd.sa_mask, signal);
    for (int signal : kRemovingSignals)
        if (!IsSignalIgnored(signal)) sigaction(signal, &removeAndEnd, nullptr);
}


bool IsSignalIgnored(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}
