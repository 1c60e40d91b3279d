// Opening files by name where the system takes names as bytes (POSIX): a
// UTF-8 name is passed as it is.
#include "file_names.h"

std::FILE* OpenFile(const char* utf8Name, const char* mode) { return std::fopen(utf8Name, mode); }
