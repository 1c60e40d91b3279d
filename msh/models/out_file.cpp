/*
 * Judges an output path by file types alone, first its folder's and then that of whatever stands
 * there, without opening or creating anything.
 */
#include "out_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

Status CheckOutFor(const std::string& out) {
    const std::filesystem::path folder = std::filesystem::path(out).parent_path();
    std::error_code error;
    // A bare name like "a.dib" has an empty parent, so "." is tested; error stays clear when the
    // parent exists but is no folder, hence ENOTDIR.
    if (!std::filesystem::is_directory(folder.empty() ? "." : folder, error))
        return Failure{"cannot write it: " + (error ? error.message() : std::string(std::strerror(ENOTDIR)))};
    // stat, unlike an open, never waits on a FIFO.
    struct stat info;
    // A stat that fails, as for a name not there yet, passes.
    if (stat(out.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return Failure{std::string("cannot write it: ") + std::strerror(EISDIR)};
    return Failure{"cannot write it: it is " + NotRegularKind(info.st_mode) + ", not a regular file"};
}

// A regular file would come out as "a special file"; CheckOutFor rules it out first.
std::string NotRegularKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}
