// Our text is UTF-8; Windows' wide API takes UTF-16. Both ways one rule:
// text that is not valid in its own encoding (stray bytes in UTF-8, an
// unpaired surrogate in UTF-16) gives an empty result, never one with
// characters replaced, which would name another file. Windows only.
#pragma once

#include <string>

std::wstring Utf16FromUtf8(const std::string& utf8);
std::string Utf8FromUtf16(const std::wstring& utf16);
