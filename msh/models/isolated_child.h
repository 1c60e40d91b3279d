// Work on untrusted files done in a child process under a time and a memory
// limit, so that a file that makes it run away or crash can neither hang nor
// crash msh. The child answers through a pipe in frames; the parent alone
// writes to the terminal, drawing the child's progress on its bar.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import_limits.h"
#include "progress_bar.h"
#include "result.h"

// What the parent says when a signal ended the child.
constexpr const char* kInterrupted = "the import was interrupted";

// The largest frame: an answer with its error text.
constexpr std::size_t kMaxFrameBytes = std::size_t(64) << 10;

// kWritten: the child's work wrote a file of msh's; it holds the write's
// failure, empty when it succeeded.
enum class FrameKind : std::uint32_t { kProgress = 1, kAnswer, kWritten };

// The phase of a child that writes a file for msh, beside the importer's.
inline constexpr char kWritingPhase[] = "writing";

// The child's end of the pipe.
class ParentChannel {
public:
    explicit ParentChannel(int fd) : fd_(fd) {}
    // size at most kMaxFrameBytes; false when the parent is gone.
    bool Send(FrameKind kind, const void* data, std::size_t size);
    // Progress of the named phase, fraction in [0, 1].
    bool SendProgress(const char* phase, double fraction);

private:
    int fd_;
};

struct Frame {
    FrameKind kind{};
    std::vector<unsigned char> bytes;
};

class IsolatedChild {
public:
    // Runs work in a new child under limits; work returns whether it sent its
    // whole answer. The child ends with work; msh's own signal handlers do
    // not reach it, and it ends when msh does. Of msh's open files it keeps
    // only the standard ones and kept (-1: none).
    IsolatedChild(const ImportLimits& limits, const std::function<bool(ParentChannel&)>& work, int kept = -1);
    ~IsolatedChild();
    IsolatedChild(const IsolatedChild&) = delete;
    IsolatedChild& operator=(const IsolatedChild&) = delete;

    // The next frame that is not progress, drawing progress frames on bar on the
    // way (and the time passed, at least once a second). False at the end of
    // the answer, when the time limit passes or on a frame that breaks the
    // protocol.
    bool Next(Frame& frame, ProgressBar& bar);
    // Waits for the child, within the time limit, killing it unless answered
    // says its whole answer came and it ends in time; fails unless it ended
    // well.
    Status Finish(bool answered);

private:
    bool EndsInTime();
    // The seconds of the time limit that the child has not yet run.
    double Left();

    ImportLimits limits_;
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

// The message for a child that needed more memory than its limit.
std::string OutOfMemory(const ImportLimits& limits);
