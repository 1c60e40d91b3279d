/*
 * Checks a path with stat, which opens nothing, so a pipe cannot block the check itself.
 */
#include "regular_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

Status CheckRegularFile(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return Failure{std::string("cannot open it: ") + std::strerror(errno)};
    if (!S_ISREG(info.st_mode)) return Failure{"is not a regular file"};
    return {};
}
