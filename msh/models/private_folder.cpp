#include "private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A process's start time in clock ticks since boot, from /proc/PID/stat:
// with its pid, it names one process for as long as the system runs. 0 when
// it can't be read; ended then says whether that is because there is no
// such process (any more).
unsigned long long StartTime(long pid, bool& ended) {
    ended = false;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    char stat[1024];
    const ssize_t got = fd >= 0 ? read(fd, stat, sizeof stat - 1) : -1;
    const int error = errno;
    if (fd >= 0) close(fd);
    if (got <= 0) {
        ended = error == ENOENT || error == ESRCH;
        return 0;
    }
    stat[got] = '\0';
    // The fields after the name, which may hold any characters, in parentheses.
    const char* field = std::strrchr(stat, ')');
    for (int skipped = 2; field && skipped < 22; ++skipped) field = std::strchr(field + 1, ' ');
    return field ? std::strtoull(field + 1, nullptr, 10) : 0;
}

// This pid namespace, in which pids mean what they say here; 0 when unknown.
unsigned long PidNamespace() {
    char link[64] = {};
    if (readlink("/proc/self/ns/pid", link, sizeof link - 1) <= 0) return 0;
    unsigned long space = 0;
    return std::sscanf(link, "pid:[%lu]", &space) == 1 ? space : 0;
}

// This boot of this host, from the kernel's boot_id without its dashes: the
// first pid namespace has the same number on every host, so a folder on a
// disk that hosts share says whose pids it names by this. Empty when unknown.
std::string BootId() {
    const int fd = open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
    char text[64];
    const ssize_t got = fd >= 0 ? read(fd, text, sizeof text) : -1;
    if (fd >= 0) close(fd);
    std::string id;
    for (ssize_t i = 0; i < got; ++i)
        if (std::isxdigit(static_cast<unsigned char>(text[i]))) id += text[i];
    return id.size() == 32 ? id : "";
}

// Removes the folder name in parent and the files in it, if it is a folder
// of this user's; a link is removed as a link, never followed, and a folder
// within is left, and with it the folder.
void RemoveFlatFolder(int parent, const char* name) {
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    struct stat info;
    DIR* entries = fstat(folder, &info) == 0 && info.st_uid == geteuid() ? fdopendir(folder) : nullptr;
    if (!entries) {
        close(folder);
        return;
    }
    while (const dirent* entry = readdir(entries))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            unlinkat(folder, entry->d_name, 0);  // fails for a folder, which stays
    closedir(entries);
    unlinkat(parent, name, AT_REMOVEDIR);
}

// Removes the folders prefix... in base whose msh, of this boot of this host
// and of this pid namespace, has ended: no process has its pid now, or the
// one that has it started at another time. mark is prefix, boot id, "-".
void RemoveFoldersOfEndedMsh(const std::string& base, const std::string& mark, unsigned long space) {
    DIR* folder = opendir(base.c_str());
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
        unsigned long theirSpace = 0;
        long pid = 0;
        unsigned long long started = 0;
        int end = 0;
        if (std::strncmp(entry->d_name, mark.c_str(), mark.size()) != 0 ||
            std::sscanf(entry->d_name + mark.size(), "%lu-%ld-%llu-%n", &theirSpace, &pid, &started, &end) != 3 ||
            end == 0 || std::strlen(entry->d_name + mark.size() + end) != 6 || theirSpace != space || pid <= 0)
            continue;
        bool ended = false;
        const unsigned long long now = StartTime(pid, ended);
        if (ended || (now != 0 && now != started)) RemoveFlatFolder(dirfd(folder), entry->d_name);
    }
    closedir(folder);
}

}  // namespace

std::string TemporaryBase() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

Result<std::string> MakePrivateFolder(const std::string& base, const std::string& prefix) {
    std::string pattern = base + "/" + prefix;
    // Unmarked where /proc can't tell who made it: no other msh removes it.
    bool ended = false;  // of this process: never
    const std::string boot = BootId();
    const unsigned long space = PidNamespace();
    const unsigned long long started = StartTime(getpid(), ended);
    if (!boot.empty() && space != 0 && started != 0) {
        RemoveFoldersOfEndedMsh(base, prefix + boot + "-", space);
        pattern += boot + "-" + std::to_string(space) + "-" + std::to_string(getpid()) + "-" + std::to_string(started) + "-";
    }
    pattern += "XXXXXX";
    errno = 0;
    if (!mkdtemp(pattern.data())) return Failure{WithSystemReason("cannot make a temporary folder")};
    return pattern;
}

void RemovePrivateFolder(const std::string& folder) {
    const std::size_t slash = folder.rfind('/');
    const std::string parent = slash == 0 ? "/" : folder.substr(0, slash);
    const int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return;
    RemoveFlatFolder(parentFd, folder.c_str() + slash + 1);
    close(parentFd);
}
