// The regular-file check by UTF-8 name on Windows, through the wide API.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "regular_file.h"
#include "utf16.h"

Status CheckRegularFile(const std::string& path) {
    const std::wstring name = Utf16FromUtf8(path);
    struct _stat64 info;
    if (name.empty()) return Failure{"cannot open it: the name is not valid UTF-8"};
    if (_wstat64(name.c_str(), &info) != 0) return Failure{std::string("cannot open it: ") + std::strerror(errno)};
    if ((info.st_mode & _S_IFMT) != _S_IFREG) return Failure{"is not a regular file"};
    return {};
}
