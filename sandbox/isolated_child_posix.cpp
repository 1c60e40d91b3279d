#include "isolated_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#include "address_sanitizer.h"
#include "passed_signals.h"

namespace {

// What the parent says when a signal ended the child.
constexpr const char* kInterrupted = "the import was interrupted";

struct FrameHead {
    FrameKind kind;
    std::uint32_t size;
};

struct ProgressFrame {
    char phase[12];  // its name, ends in NUL
    float fraction;
};

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

// Closes files first to last (~0U: all from first).
void CloseRange(unsigned first, unsigned last) {
    if (close_range(first, last, 0) == 0) return;
    // A kernel before Linux 5.9, or a filter that refuses the call: one by
    // one, up to the limit of open files.
    const long limit = sysconf(_SC_OPEN_MAX);
    const unsigned end = std::min(last, unsigned(limit > 0 ? limit - 1 : 1023));
    for (unsigned fd = first; fd <= end; ++fd) close(int(fd));
}

// A pipe end of the parent's that the child held open would keep a reader or a
// writer at its other end waiting; the child holds none but these two.
void CloseAllBut(int channel, int kept) {
    const int keep[2] = {std::min(channel, kept), std::max(channel, kept)};
    unsigned first = 3;
    for (const int fd : keep) {
        if (fd < int(first)) continue;
        if (unsigned(fd) > first) CloseRange(first, unsigned(fd) - 1);
        first = unsigned(fd) + 1;
    }
    CloseRange(first, ~0U);
}

// The child never returns: whatever happens in work, it only exits.
[[noreturn]] void RunChild(int out, [[maybe_unused]] const ChildLimits& limits, const std::function<bool(ParentChannel&)>& work) {
#if !QUILLMERE_ADDRESS_SANITIZER
    const rlim_t bytes = rlim_t(limits.memoryMiB) << 20;
    const rlimit memory{bytes, bytes};
    setrlimit(RLIMIT_AS, &memory);
    // The parent alone writes to the terminal: what a library or the C++
    // runtime might print here would break its lines. (A sanitizer's report
    // must reach the tests of the sanitized build.)
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        close(quiet);
    }
#endif
    signal(SIGPIPE, SIG_IGN);  // a parent that is gone is a failed write, not a death to report
    ParentChannel channel(out);
    bool sent = false;
    try {
        sent = work(channel);
    } catch (...) {
        // Out of memory on the way out: the parent sees the answer cut short.
    }
    _exit(sent ? 0 : 1);
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

}  // namespace

bool ParentChannel::Send(FrameKind kind, const void* data, std::size_t size) {
    const FrameHead head{kind, std::uint32_t(size)};
    return size <= kMaxFrameBytes && WriteAll(fd_, &head, sizeof head) && WriteAll(fd_, data, size);
}

bool ParentChannel::SendProgress(const char* phase, double fraction) {
    ProgressFrame progress{{}, float(fraction)};
    std::strncpy(progress.phase, phase, sizeof progress.phase - 1);
    return Send(FrameKind::kProgress, &progress, sizeof progress);
}

std::string OutOfMemory(std::size_t memoryMiB) {
    return "the importer ran out of memory (limit " + std::to_string(memoryMiB) + " MiB)";
}

struct IsolatedChild::Process {
    Process(const ChildLimits& limits, const std::function<bool(ParentChannel&)>& work, int kept);
    bool Next(Frame& frame, ChildProgress& progress);
    Status Finish(bool answered);
    // Whether the child closes its end (as it does when it exits) before the
    // deadline; whatever it still sends is dropped.
    bool EndsInTime();
    // The seconds of the time limit that the child has not yet run.
    double Left();

    ChildLimits limits_;
    pid_t child_ = -1;
    int channel_ = -1;
    std::string startError_;
    bool timedOut_ = false;
    // The time the child has run: the wall time of the parent's turns, less
    // those in which the child was stopped (Ctrl+Z, SIGSTOP) or came back
    // from a stop, so that a stopped process group spends none of the limit.
    double ran_ = 0, lastTurn_ = 0;  // seconds; the steady clock at the last turn
    bool stopped_ = false;
};

IsolatedChild::IsolatedChild(const ChildLimits& limits, const std::function<bool(ParentChannel&)>& work, int kept)
    : process_(std::make_unique<Process>(limits, work, kept)) {}

IsolatedChild::~IsolatedChild() {
    if (process_->child_ > 0) static_cast<void>(Finish(false));  // abandoned: no one asks how it ended
}

bool IsolatedChild::Next(Frame& frame, ChildProgress& progress) { return process_->Next(frame, progress); }

Status IsolatedChild::Finish(bool answered) { return process_->Finish(answered); }

IsolatedChild::Process::Process(const ChildLimits& limits, const std::function<bool(ParentChannel&)>& work, int kept)
    : limits_(limits) {
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        startError_ = std::string("cannot start the importer: ") + std::strerror(errno);
        return;
    }
    std::fflush(nullptr);  // nothing buffered here is written twice
    child_ = ForkTiedChild(SIGKILL);
    if (child_ == 0) {
        CloseAllBut(channel[1], kept);
        RunChild(channel[1], limits, work);
    }
    close(channel[1]);
    if (child_ < 0) {
        startError_ = Interruption() ? kInterrupted : std::string("cannot start the importer: ") + std::strerror(errno);
        close(channel[0]);
        return;
    }
    channel_ = channel[0];
    lastTurn_ = Now();
}

bool IsolatedChild::Process::Next(Frame& frame, ChildProgress& progress) {
    if (channel_ < 0) return false;
    FrameHead head{};
    std::size_t have = 0;
    frame.bytes.clear();
    // The head, then its payload; progress frames are drawn and skipped.
    while (true) {
        const std::size_t want = have < sizeof head ? sizeof head : sizeof head + head.size;
        if (have == want) {
            if (head.kind != FrameKind::kProgress) {
                frame.kind = head.kind;
                return true;
            }
            ProgressFrame shown{};
            if (frame.bytes.size() == sizeof shown) {
                std::memcpy(&shown, frame.bytes.data(), sizeof shown);
                shown.phase[sizeof shown.phase - 1] = '\0';
                progress.Show(shown.phase, shown.fraction);
            }
            have = 0;
            frame.bytes.clear();
            continue;
        }
        const double left = Left();
        if (left <= 0) {
            timedOut_ = true;
            return false;
        }
        pollfd wait{channel_, POLLIN, 0};
        const int ready = poll(&wait, 1, int(std::min(left, 1.0) * 1000) + 1);
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) {
            progress.Tick();
            continue;
        }
        ssize_t got;
        if (have < sizeof head) {
            got = read(channel_, reinterpret_cast<char*>(&head) + have, sizeof head - have);
        } else {
            got = read(channel_, frame.bytes.data() + (have - sizeof head), want - have);
        }
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        have += std::size_t(got);
        if (have == sizeof head) {
            if (head.size > kMaxFrameBytes) return false;
            frame.bytes.resize(head.size);  // at most kMaxFrameBytes, whatever the child says
        }
    }
}

bool IsolatedChild::Process::EndsInTime() {
    char ignored[4096];
    for (double left; (left = Left()) > 0;) {
        pollfd wait{channel_, POLLIN, 0};
        const int ready = poll(&wait, 1, int(std::min(left, 1.0) * 1000) + 1);
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) continue;
        const ssize_t got = read(channel_, ignored, sizeof ignored);
        if (got == 0) return true;
        if (got < 0 && errno != EINTR) return false;
    }
    timedOut_ = true;
    return false;
}

double IsolatedChild::Process::Left() {
    const double now = Now();
    bool stoppedMeanwhile = stopped_;
    // Each stop and each continuation is told once; the child's end is left
    // for Finish to wait for.
    siginfo_t change{};
    while (waitid(P_PID, id_t(child_), &change, WSTOPPED | WCONTINUED | WNOHANG) == 0 && change.si_pid != 0) {
        stopped_ = change.si_code == CLD_STOPPED;
        stoppedMeanwhile = true;
        change = {};
    }
    if (!stoppedMeanwhile) ran_ += now - lastTurn_;
    lastTurn_ = now;
    return limits_.seconds - ran_;
}

Status IsolatedChild::Process::Finish(bool answered) {
    if (child_ <= 0) return Failure{startError_};
    // Unanswered, it may be stuck, or still writing to no one.
    if (!answered || !EndsInTime()) kill(child_, SIGKILL);
    close(channel_);
    channel_ = -1;
    const int status = WaitForChild(child_);
    child_ = -1;
    if (answered && !timedOut_ && WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    if (timedOut_) return Failure{"the importer took longer than its limit of " + Seconds(limits_.seconds) + " s"};
    if (Interruption()) return Failure{kInterrupted};
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL) {
        return Failure{"the importer crashed (signal " + std::to_string(WTERMSIG(status)) + ", with a memory limit of " +
                       std::to_string(limits_.memoryMiB) + " MiB)"};
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return Failure{OutOfMemory(limits_.memoryMiB)};
    return Failure{"the importer stopped without an answer"};
}
