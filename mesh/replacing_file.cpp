/*
 * Writes either straight to the target or to a new file beside it, and settles the outcome in
 * Commit or, failing that, in the destructor. A non-empty temporaryName_ marks a file on disk that
 * still has to be renamed or unlinked. Commit nulls stream_ after closing it, so the destructor
 * does not close it twice.
 */
#include "replacing_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ExistsAsNonRegularFile(const char* name) {
    struct stat info;
    return stat(name, &info) == 0 && !S_ISREG(info.st_mode);
}

// A replaced file keeps its permissions; a new one gets what an ordinary
// open would give it.
void CopyPermissions(const char* targetName, int fd) {
    struct stat info;
    if (stat(targetName, &info) == 0) fchmod(fd, info.st_mode & 07777);
}

}  // namespace

ReplacingFile::ReplacingFile(const char* targetName) : targetName_(targetName) {
    if (ExistsAsNonRegularFile(targetName)) {
        stream_ = std::fopen(targetName, "wb");
        return;
    }
    for (int attempt = 0; attempt < 100 && !stream_; ++attempt) {
        std::string candidate = targetName_ + ".tmp-" + std::to_string(getpid()) + "-" +
                                std::to_string(attempt);
        // O_EXCL refuses a name that already exists, so a leftover file is skipped for the next
        // attempt number; any other error leaves the stream null.
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return;
        }
        CopyPermissions(targetName, fd);
        stream_ = fdopen(fd, "wb");
        if (!stream_) {
            close(fd);
            unlink(candidate.c_str());
            return;
        }
        temporaryName_ = candidate;
    }
}

ReplacingFile::~ReplacingFile() {
    if (stream_) std::fclose(stream_);
    if (!temporaryName_.empty()) unlink(temporaryName_.c_str());
}

bool ReplacingFile::Commit() {
    if (!stream_) return false;
    bool written = std::fflush(stream_) == 0;
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (written && !temporaryName_.empty()) written = fsync(fileno(stream_)) == 0;
    // fclose stands first so that it runs even after a failed flush or sync.
    written = std::fclose(stream_) == 0 && written;
    stream_ = nullptr;
    if (!written || temporaryName_.empty()) return written;
    if (std::rename(temporaryName_.c_str(), targetName_.c_str()) != 0) return false;
    temporaryName_.clear();
    return true;
}
