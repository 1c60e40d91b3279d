// Opening files by name. Names are UTF-8 on every platform, so that one
// with non-ASCII characters names the same file everywhere.
#pragma once

#include <cstdio>

// std::fopen with a UTF-8 name; null when the file can't be opened or the
// name is not valid UTF-8.
std::FILE* OpenFile(const char* utf8Name, const char* mode);
