// Writing a file so that a failed write never destroys the file it replaces.
#pragma once

#include <cstdio>
#include <string>

#include "result.h"

// The target is the file that the name finally designates: a symbolic link
// is followed (to the end of a chain of them) and stays a link. For a regular
// file (or a new one) the data goes to a temporary file beside the target,
// which Commit renames over it once every byte has reached the disk, and then
// syncs the folder so that the new name has reached it too. On Linux the
// temporary file has no name until Commit (O_TMPFILE, where the file system
// has it), so that nothing is left of it even when the process is killed. Anything else
// that exists (a device, a pipe) is written directly, opened without waiting
// for a reader: a FIFO that none reads fails at once. A ReplacingFile
// destroyed without a successful Commit removes its temporary file and leaves
// the target untouched; on POSIX systems the temporary file is registered in
// temporary_files.h, so a signal handled there removes it too. On Windows
// (replacing_file_win32.cpp) names are UTF-8, every target gets a temporary
// file, links and devices are not told apart, and the rename itself writes
// through to the disk instead of a folder sync.
// How a write through a ReplacingFile fails: "cannot write it", with the
// system's reason.
inline Failure WriteFailure() { return {WithSystemReason("cannot write it")}; }

class ReplacingFile {
public:
    // Opens for binary writing; stream() is null when that failed.
    explicit ReplacingFile(const char* targetName);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    std::FILE* stream() const { return stream_; }
    // Flushes, closes and (for a temporary file) renames it over the target
    // and syncs the target's folder; fails unless all of that succeeded. A
    // failure before the rename leaves the target as it was; after it, only
    // the folder's sync can fail, and the target then holds the new data.
    Status Commit();

private:
    // Links the unnamed temporary file under a temporary name beside the
    // target, registered in temporary_files.h.
    bool NameUnnamed();

    std::string targetName_;
    std::string temporaryName_;  // empty when writing the target directly, or while unnamed
    bool unnamed_ = false;       // an O_TMPFILE that Commit names before it syncs
    std::FILE* stream_ = nullptr;
};
