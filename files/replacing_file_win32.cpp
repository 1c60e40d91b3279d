// The safe save on Windows: the data goes to a temporary file beside the
// target, is flushed to the disk, and replaces the target in one
// MoveFileExW, which with MOVEFILE_WRITE_THROUGH returns once the new name
// has reached the disk too.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cerrno>

#include "replacing_file.h"
#include "utf16.h"

ReplacingFile::ReplacingFile(const char* targetName) : targetName_(targetName) {
    for (int attempt = 0; attempt < 100 && !stream_; ++attempt) {
        const std::string candidate = targetName_ + ".tmp-" + std::to_string(_getpid()) + "-" +
                                      std::to_string(attempt);
        const std::wstring wideCandidate = Utf16FromUtf8(candidate);
        if (wideCandidate.empty()) return;
        const int fd = _wopen(wideCandidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                              _S_IREAD | _S_IWRITE);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return;
        }
        stream_ = _fdopen(fd, "wb");
        if (!stream_) {
            _close(fd);
            _wunlink(wideCandidate.c_str());
            return;
        }
        temporaryName_ = candidate;
    }
}

ReplacingFile::~ReplacingFile() {
    if (stream_) std::fclose(stream_);
    if (!temporaryName_.empty()) _wunlink(Utf16FromUtf8(temporaryName_).c_str());
}

Status ReplacingFile::Commit() {
    if (!stream_) return WriteFailure();
    bool written = std::fflush(stream_) == 0 && _commit(_fileno(stream_)) == 0;
    written = std::fclose(stream_) == 0 && written;
    stream_ = nullptr;
    if (!written) return WriteFailure();
    if (!MoveFileExW(Utf16FromUtf8(temporaryName_).c_str(), Utf16FromUtf8(targetName_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Failure{"cannot write it: Windows error " + std::to_string(GetLastError())};  // not in errno
    temporaryName_.clear();
    return {};
}
