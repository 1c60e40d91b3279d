// UTF-8 and UTF-16 through Windows' own conversions, which fail on invalid
// input instead of replacing it only when asked to (the *_ERR_INVALID_CHARS
// flags).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "utf16.h"

std::wstring Utf16FromUtf8(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int size = int(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring utf16(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, utf16.data(), length);
    return utf16;
}

std::string Utf8FromUtf16(const std::wstring& utf16) {
    if (utf16.empty()) return std::string();
    const int size = int(utf16.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::string();
    std::string utf8(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}
