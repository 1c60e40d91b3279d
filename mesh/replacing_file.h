// Writing a file so that a failed write never destroys the file it replaces.
#pragma once

#include <cstdio>
#include <string>

// For a regular file (or a new one) the data goes to a temporary file beside
// the target, which Commit renames over it once every byte has reached the
// disk. Anything else that exists (a device, a pipe) is written directly.
// A ReplacingFile destroyed without a successful Commit removes its
// temporary file and leaves the target untouched.
class ReplacingFile {
public:
    // Opens for binary writing; stream() is null when that failed.
    explicit ReplacingFile(const char* targetName);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    std::FILE* stream() const { return stream_; }
    // Flushes, closes and (for a temporary file) renames it over the target.
    // True only when all of that succeeded.
    bool Commit();

private:
    std::string targetName_;
    std::string temporaryName_;  // empty when writing the target directly
    std::FILE* stream_ = nullptr;
};
