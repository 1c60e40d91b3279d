/*
 * Imports a model in a forked child and carries the result back through a pipe. The child sends a
 * fixed header, then the error text, then the triangles as raw records; the parent reads them in
 * that order against one deadline. Whatever cuts the stream short, be it a crash, the time limit
 * or an interruption, shows up in the parent as a failed read, and only then is the child's exit
 * status used to find the cause. The child is waited for on every path once it has started.
 */
#include "isolated_import.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "model_fit.h"
#include "passed_signals.h"

namespace {

using Clock = std::chrono::steady_clock;

// Both ends use this as their block size, but the stream has no block marks, so only the total in
// the header has to agree.
constexpr std::size_t kTrianglesPerRead = 546;  // 64 KiB
constexpr const char* kInterrupted = "the import was interrupted";

// What the child sends ahead of its error text and its records.
struct Header {
    // The struct travels as raw bytes, which works because the child is a fork of the same program
    // and shares its layout. triangles is 0 when there is an error.
    std::int64_t triangles, withFileNormals, withGeneratedNormals, points, lines;
    double fitScale;
    // Anything above 0 means failure: that many bytes of text follow, and no records.
    std::uint64_t errorLength;
};

// A pipe may take fewer bytes than offered, so this goes on from where the last write stopped; a
// signal that interrupts a write is no failure.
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

// False at the end of the data or when the deadline passes (timedOut).
bool ReadAll(int fd, void* data, std::size_t size, Clock::time_point deadline, bool& timedOut) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        // Worked out afresh on each round, so that a child sending a few bytes at a time can't
        // stretch the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd wait{fd, POLLIN, 0};
        // The cap keeps the milliseconds within an int. With no time left poll is skipped and 0
        // stands for a timeout, even if data is waiting.
        const int ready = left > 0 ? poll(&wait, 1, int(std::min<long long>(left, 1 << 30))) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            timedOut = true;
            return false;
        }
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= std::size_t(got);
    }
    return true;
}

// Each check runs only while error is still empty, so the first cause found is the one reported.
// Exceptions become error texts too, since the child has to send an answer rather than unwind into
// the parent's code.
IsolatedImport ImportHere(const std::string& path, bool fit, bool showProgress, const ImportLimits& limits) {
    IsolatedImport result;
    const std::string outOfMemory =
        "the importer ran out of memory (limit " + std::to_string(limits.memoryMiB) + " MiB)";
    try {
        // Assigns the ModelImport part only; fitScale stays 0 unless fitting sets it.
        static_cast<ModelImport&>(result) = ImportModel(path, showProgress);
        // The importer catches its own failed allocations and says only this.
        if (result.error == std::bad_alloc().what()) result.error = outOfMemory;
        if (result.error.empty() && !PositionsAreFinite(result.triangles))
            result.error = "its coordinates are not all finite numbers";
        if (result.error.empty() && fit && (result.fitScale = FitToView(result.triangles)) == 0)
            result.error = "all its points lie in one place, so it has no size to fit";
    } catch (const std::bad_alloc&) {
        result.error = outOfMemory;
    } catch (const std::exception& failure) {
        result.error = std::string("the importer failed: ") + failure.what();
    }
    return result;
}

[[noreturn]] void RunChild(int out, const std::string& path, bool fit, bool showProgress, const ImportLimits& limits) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // an msh that dies takes the import with it
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer reserves more address space than any limit
    // Shifting by 20 turns MiB into bytes: 8192 MiB becomes 8589934592. An allocation beyond that
    // fails in the child and can be reported as an error.
    const rlim_t bytes = rlim_t(limits.memoryMiB) << 20;
    const rlimit memory{bytes, bytes};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const IsolatedImport result = ImportHere(path, fit, showProgress, limits);
    const Header header{std::int64_t(result.error.empty() ? result.triangles.size() : 0),
                        result.trianglesWithFileNormals,
                        result.trianglesWithGeneratedNormals,
                        result.pointsDropped,
                        result.linesDropped,
                        result.fitScale,
                        result.error.size()};
    bool sent = WriteAll(out, &header, sizeof header) && WriteAll(out, result.error.data(), result.error.size());
    std::vector<Triangle> block;
    // Records are gathered in a small block, so sending never needs room for a second copy of the
    // whole model.
    block.reserve(kTrianglesPerRead);
    for (auto t = result.triangles.begin(); sent && result.error.empty() && t != result.triangles.end();) {
        block.clear();
        // This inner loop is what advances t: 1000 triangles go out as blocks of 546 and 454.
        for (; t != result.triangles.end() && block.size() < kTrianglesPerRead; ++t) block.push_back(*t);
        sent = WriteAll(out, block.data(), block.size() * sizeof(Triangle));
    }
    // Leaves without running the exit handlers and destructors that the child inherited from msh.
    _exit(sent ? 0 : 1);
}

std::string WhyTheChildFailed(int status, bool timedOut, const ImportLimits& limits) {
    // Must come first: after a timeout the parent kills the child itself, and the status would
    // then read as a crash.
    if (timedOut) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", limits.seconds);
        return std::string("the importer took longer than its limit of ") + seconds + " s";
    }
    if (WIFSIGNALED(status) && IsPassedSignal(WTERMSIG(status))) return kInterrupted;
    if (WIFSIGNALED(status)) {
        return "the importer crashed (signal " + std::to_string(WTERMSIG(status)) + ", with a memory limit of " +
               std::to_string(limits.memoryMiB) + " MiB)";
    }
    return "the importer stopped without an answer";
}

}  // namespace

IsolatedImport ImportInChild(const std::string& path, bool fit, bool showProgress, const ImportLimits& limits) {
    IsolatedImport result;
    int channel[2];
    if (pipe(channel) != 0) {
        result.error = std::string("cannot start the importer: ") + std::strerror(errno);
        return result;
    }
    const pid_t child = ForkPassingSignals();
    if (child < 0) {
        result.error = Interruption() ? kInterrupted : std::string("cannot start the importer: ") + std::strerror(errno);
        close(channel[0]);
        close(channel[1]);
        return result;
    }
    if (child == 0) {
        close(channel[0]);
        RunChild(channel[1], path, fit, showProgress, limits);
    }
    // While the parent held this end open, a dead child would not show as the end of the data, and
    // the read would wait out the whole deadline.
    close(channel[1]);

    // One deadline for all the reads below. Fractions of a second count down to the millisecond:
    // 0.5 gives 500 ms, and anything under 0.001 gives 0, which times out at once.
    const auto deadline = Clock::now() + std::chrono::milliseconds(long(limits.seconds * 1000));
    bool timedOut = false;
    Header header{};
    bool received = ReadAll(channel[0], &header, sizeof header, deadline, timedOut);
    if (received && header.errorLength > 0) {
        // The length comes from the child, so it is capped before memory is set aside for it; a
        // longer text is cut at 4096 bytes.
        std::string error(std::min<std::uint64_t>(header.errorLength, 4096), '\0');
        received = ReadAll(channel[0], error.data(), error.size(), deadline, timedOut);
        if (received) result.error = error;
    }
    if (received && result.error.empty()) {
        result.trianglesWithFileNormals = header.withFileNormals;
        result.trianglesWithGeneratedNormals = header.withGeneratedNormals;
        result.pointsDropped = header.points;
        result.linesDropped = header.lines;
        result.fitScale = header.fitScale;
        try {
            std::vector<Triangle> block(kTrianglesPerRead);
            for (std::int64_t left = header.triangles; received && left > 0;) {
                const std::size_t count = std::size_t(std::min<std::int64_t>(left, kTrianglesPerRead));
                received = ReadAll(channel[0], block.data(), count * sizeof(Triangle), deadline, timedOut);
                if (received) result.triangles.insert(result.triangles.end(), block.begin(), block.begin() + count);
                left -= std::int64_t(count);
            }
        } catch (const std::bad_alloc&) {
            // This is the parent running short, not the child. Clearing received gets the child
            // killed, and the error already set keeps WhyTheChildFailed from replacing it.
            result.error = "there is not enough memory for the model";
            received = false;
        }
    }
    if (!received) kill(child, SIGKILL);  // it may be stuck, or still writing to no one
    // Closed before the wait: a child still writing into a full pipe would otherwise block for
    // good, and the wait with it.
    close(channel[0]);
    const int status = WaitForChild(child);
    if (!received && result.error.empty()) result.error = WhyTheChildFailed(status, timedOut, limits);
    // Records that arrived before a failure are dropped, so a result with an error holds no
    // triangles.
    if (!result.error.empty()) result.triangles.clear();
    return result;
}
