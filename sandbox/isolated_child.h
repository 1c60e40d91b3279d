// Work on untrusted files done in a child process under a time and a memory
// limit, so that a file that makes it run away or crash can neither hang nor
// crash the program. The child answers through a pipe in frames; the parent
// alone writes to the terminal, showing the child's progress as it comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "result.h"

// What the child runs under.
struct ChildLimits {
    double seconds;         // the time it may run, not counting the time it is stopped (Ctrl+Z)
    std::size_t memoryMiB;  // its address space
};

// The largest frame: an answer with its error text.
constexpr std::size_t kMaxFrameBytes = std::size_t(64) << 10;

// kWritten: the child's work wrote a file of the parent's; it holds the
// write's failure, empty when it succeeded.
enum class FrameKind : std::uint32_t { kProgress = 1, kAnswer, kWritten };

// The child's end of the pipe.
class ParentChannel {
public:
    explicit ParentChannel(int fd) : fd_(fd) {}
    // size at most kMaxFrameBytes; false when the parent is gone.
    bool Send(FrameKind kind, const void* data, std::size_t size);
    // Progress of the named phase (at most 11 bytes), fraction in [0, 1].
    bool SendProgress(const char* phase, double fraction);

private:
    int fd_;
};

struct Frame {
    FrameKind kind{};
    std::vector<unsigned char> bytes;
};

// What the parent shows of the child's progress while it waits for a frame.
class ChildProgress {
public:
    // A progress frame's phase and fraction as the child sent them: the
    // child reads untrusted files, so neither is checked here.
    virtual void Show(const std::string& phase, double fraction) = 0;
    // A second has passed without a frame.
    virtual void Tick() = 0;

protected:
    ~ChildProgress() = default;
};

class IsolatedChild {
public:
    // Runs work in a new child under limits; work returns whether it sent its
    // whole answer. The child ends with work; the parent's own signal
    // handlers do not reach it, and it ends when the parent does. Of the
    // parent's open files it keeps only the standard ones and kept (-1: none).
    IsolatedChild(const ChildLimits& limits, const std::function<bool(ParentChannel&)>& work, int kept = -1);
    ~IsolatedChild();
    IsolatedChild(const IsolatedChild&) = delete;
    IsolatedChild& operator=(const IsolatedChild&) = delete;

    // The next frame that is not progress, showing progress frames on the
    // way (and the time passed, at least once a second). False at the end of
    // the answer, when the time limit passes or on a frame that breaks the
    // protocol.
    bool Next(Frame& frame, ChildProgress& progress);
    // Waits for the child, within the time limit, killing it unless answered
    // says its whole answer came and it ends in time; fails unless it ended
    // well.
    Status Finish(bool answered);

private:
    struct Process;  // the running child, as each system keeps it
    std::unique_ptr<Process> process_;
};

// The message for a child that needed more memory than its limit of memoryMiB.
std::string OutOfMemory(std::size_t memoryMiB);
