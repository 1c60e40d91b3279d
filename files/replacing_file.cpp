#include "replacing_file.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temporary_files.h"

namespace {

// As many links as the system itself follows before giving up (ELOOP).
constexpr int kMaxLinksFollowed = 40;

std::string FolderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// The file that name finally designates once every symbolic link on the way
// is followed, relative links against the folder of the link; it need not
// exist. Writing there keeps the links as links. False for a loop of links
// or a chain longer than the system follows (errno ELOOP), or a link that
// can't be read.
bool FindFinalTarget(std::string& name) {
    for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
        struct stat info;
        if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        if (followed == kMaxLinksFollowed) break;
        char link[PATH_MAX];
        const ssize_t length = readlink(name.c_str(), link, sizeof link);
        if (length <= 0 || length == ssize_t(sizeof link)) return false;
        const std::string content(link, std::size_t(length));
        name = content[0] == '/' ? content : FolderOf(name) + "/" + content;
    }
    errno = ELOOP;
    return false;
}

std::string TemporaryName(const std::string& target, int attempt) {
    return target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

bool ExistsAsNonRegularFile(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// A replaced file keeps its permissions; a new one gets what an ordinary
// open would give it.
void CopyPermissions(const std::string& targetName, int fd) {
    struct stat info;
    if (stat(targetName.c_str(), &info) == 0) fchmod(fd, info.st_mode & 07777);
}

// A rename reaches the disk with the folder that holds the name.
bool SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

}  // namespace

ReplacingFile::ReplacingFile(const char* targetName) : targetName_(targetName) {
    if (!FindFinalTarget(targetName_)) return;
    if (ExistsAsNonRegularFile(targetName_)) {
        // Opened without waiting for a reader: a FIFO that none reads fails
        // at once (ENXIO) instead of holding the writer for ever.
        const int fd = open(targetName_.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        stream_ = fdopen(fd, "wb");
        if (!stream_) close(fd);
        return;
    }
    // A file with no name yet in the target's folder: nothing is left of it,
    // however the process ends, until Commit names it through /proc. Where
    // the file system has no such files, or there is no /proc, the temporary
    // file has its name from the start.
    const int unnamed = access("/proc/self/fd", X_OK) == 0
                            ? open(FolderOf(targetName_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)
                            : -1;
    if (unnamed >= 0) {
        CopyPermissions(targetName_, unnamed);
        stream_ = fdopen(unnamed, "wb");
        if (!stream_) close(unnamed);
        unnamed_ = stream_ != nullptr;
        return;
    }
    for (int attempt = 0; attempt < 100 && !stream_; ++attempt) {
        std::string candidate = TemporaryName(targetName_, attempt);
        if (!RegisterTemporary(candidate.c_str())) return;
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            ForgetTemporary(candidate.c_str());
            if (errno == EEXIST) continue;
            return;
        }
        CopyPermissions(targetName_, fd);
        stream_ = fdopen(fd, "wb");
        if (!stream_) {
            close(fd);
            unlink(candidate.c_str());
            ForgetTemporary(candidate.c_str());
            return;
        }
        temporaryName_ = candidate;
    }
}

ReplacingFile::~ReplacingFile() {
    if (stream_) std::fclose(stream_);
    if (temporaryName_.empty()) return;
    unlink(temporaryName_.c_str());
    ForgetTemporary(temporaryName_.c_str());
}

bool ReplacingFile::NameUnnamed() {
    const std::string path = "/proc/self/fd/" + std::to_string(fileno(stream_));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = TemporaryName(targetName_, attempt);
        if (!RegisterTemporary(candidate.c_str())) return false;
        if (linkat(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporaryName_ = candidate;
            return true;
        }
        ForgetTemporary(candidate.c_str());
        if (errno != EEXIST) return false;
    }
    return false;
}

Status ReplacingFile::Commit() {
    if (!stream_) return WriteFailure();
    bool written = std::fflush(stream_) == 0;
    if (written && unnamed_) written = NameUnnamed();
    if (written && !temporaryName_.empty()) written = fsync(fileno(stream_)) == 0;
    written = std::fclose(stream_) == 0 && written;
    stream_ = nullptr;
    if (!written) return WriteFailure();
    if (temporaryName_.empty()) return {};
    if (std::rename(temporaryName_.c_str(), targetName_.c_str()) != 0) return WriteFailure();
    ForgetTemporary(temporaryName_.c_str());
    temporaryName_.clear();
    if (!SyncFolder(FolderOf(targetName_))) return WriteFailure();
    return {};
}
