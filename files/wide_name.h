// Windows takes file names as UTF-16; ours are UTF-8. Windows only.
#pragma once

#include <string>

// The UTF-16 form of a UTF-8 name; empty when it is not valid UTF-8, which
// names no file.
std::wstring WideName(const std::string& utf8Name);
