// Opening files by name. Names are UTF-8 on every platform, so that one
// with non-ASCII characters names the same file everywhere.
#pragma once

#include <cstdio>
#include <string>

// std::fopen with a UTF-8 name; null when the file can't be opened or the
// name is not valid UTF-8.
std::FILE* OpenFile(const char* utf8Name, const char* mode);

// Whether name ends in extension (lower case, with its dot) in any case,
// after a name of its own: "dir/.png", all extension, has none.
bool EndsInExtension(const std::string& name, const std::string& extension);
// Whether name's last part is a dot and what follows it, and nothing before
// ("dir/.png"): an extension with no name of its own.
bool IsAllExtension(const std::string& name);
