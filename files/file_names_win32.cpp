// Opening files by name on Windows, through the wide API: the narrow one
// would read a UTF-8 name in the ANSI code page.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "file_names.h"
#include "utf16.h"

std::FILE* OpenFile(const char* utf8Name, const char* mode) {
    const std::wstring name = Utf16FromUtf8(utf8Name);
    if (name.empty()) return nullptr;
    return _wfopen(name.c_str(), Utf16FromUtf8(mode).c_str());
}
