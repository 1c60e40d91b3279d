/*
 * Gives Assimp read access to files in or below one model's folder. Exists and Open both go
 * through Allowed, which resolves links first and judges the resolved path. Open then checks that
 * what it opened is what Allowed saw, and wraps it in a FileStream that Close deletes. Allowed
 * also keeps the first refusal for the caller to report.
 */
#include "confined_files.h"

#include <assimp/IOStream.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class FileStream : public Assimp::IOStream {
public:
    FileStream(std::FILE* file, size_t size) : file_(file), size_(size) {}
    // The stream owns the FILE, so deleting the stream also closes the descriptor under it.
    ~FileStream() override { std::fclose(file_); }
    size_t Read(void* buffer, size_t size, size_t count) override { return std::fread(buffer, size, count, file_); }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    // An offset from the end comes as a negative number in a size_t.
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        const int whence = origin == aiOrigin_SET ? SEEK_SET : origin == aiOrigin_CUR ? SEEK_CUR : SEEK_END;
        // The cast to long turns a wrapped size_t back into the negative offset it came from.
        return std::fseek(file_, long(offset), whence) == 0 ? aiReturn_SUCCESS : aiReturn_FAILURE;
    }
    size_t Tell() const override { return size_t(std::ftell(file_)); }
    size_t FileSize() const override { return size_; }
    void Flush() override {}

private:
    std::FILE* file_;
    size_t size_;
};

}  // namespace

std::string CanonicalPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return "";
    // Copied before the free, since realpath allocates the buffer when given null.
    const std::string canonical(resolved);
    std::free(resolved);
    return canonical;
}

// Keeps the last slash: "/m/car/a.obj" gives "/m/car/".
ConfinedFiles::ConfinedFiles(const std::string& modelFile) : folder_(modelFile.substr(0, modelFile.rfind('/') + 1)) {}

std::string ConfinedFiles::Allowed(const char* path, struct stat& info) const {
    const std::string canonical = CanonicalPath(path);
    // Missing, or a folder (the importer tries parts of a path it cannot
    // find): the importer says so, or does without it.
    if (canonical.empty() || stat(canonical.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return "";
    const char* why = nullptr;
    // folder_ ends in a slash, so "/m/car2/x.png" does not pass as being in "/m/car/".
    if ((canonical + '/').compare(0, folder_.size(), folder_) != 0)
        why = "outside the model's folder";
    else if (!S_ISREG(info.st_mode))
        why = "not a regular file";
    if (!why) return canonical;
    // The text is never empty once set, so emptiness alone marks that nothing was refused yet.
    if (firstRefusal_.empty()) {
        firstRefused_ = path;
        firstRefusal_ = path + (canonical != path ? " (" + canonical + ")" : std::string()) + ", " + why;
    }
    return "";
}

bool ConfinedFiles::Exists(const char* path) const {
    struct stat info;
    return !Allowed(path, info).empty();
}

Assimp::IOStream* ConfinedFiles::Open(const char* path, const char* mode) {
    // "rb" passes; "wb" and "r+b" do not.
    if (mode[0] != 'r' || std::strchr(mode, '+')) return nullptr;
    struct stat checked;
    const std::string canonical = Allowed(path, checked);
    if (canonical.empty()) return nullptr;
    // What was opened must be the file checked, in case it was replaced
    // since; without waiting, should it have become a pipe.
    const int fd = open(canonical.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    std::FILE* file = nullptr;
    // fdopen comes last: once it succeeds the FILE owns the descriptor, so the close below runs
    // only while it is still ours.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != checked.st_dev ||
        info.st_ino != checked.st_ino || !(file = fdopen(fd, "rb"))) {
        close(fd);
        return nullptr;
    }
    return new FileStream(file, size_t(info.st_size));
}

void ConfinedFiles::Close(Assimp::IOStream* stream) { delete stream; }
