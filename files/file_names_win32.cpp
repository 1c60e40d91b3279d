// Opening files by name on Windows, through the wide API: the narrow one
// would read a UTF-8 name in the ANSI code page.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "file_names.h"
#include "wide_name.h"

std::wstring WideName(const std::string& utf8Name) {
    if (utf8Name.empty()) return std::wstring();
    const int size = int(utf8Name.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Name.data(), size, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Name.data(), size, wide.data(), length);
    return wide;
}

std::FILE* OpenFile(const char* utf8Name, const char* mode) {
    const std::wstring name = WideName(utf8Name);
    if (name.empty()) return nullptr;
    return _wfopen(name.c_str(), WideName(mode).c_str());
}
