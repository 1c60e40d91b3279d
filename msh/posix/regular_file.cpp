/*
 * Tells why a path, after links, is no regular file; an empty answer means it is.
 */
#include "regular_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

std::string WhyNotARegularFile(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return std::string("cannot open it: ") + std::strerror(errno);
    return S_ISREG(info.st_mode) ? "" : "is not a regular file";
}
