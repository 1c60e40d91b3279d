/*
 * Judges a file name's ending by its last part alone, the text after the last slash or backslash,
 * without touching the disk.
 */
#include "file_names.h"

#include <algorithm>
#include <cctype>

namespace {

std::size_t LastPart(const std::string& name) {
    const std::size_t separator = name.find_last_of("/\\");
    return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

bool EndsInExtension(const std::string& name, const std::string& extension) {
    // Strictly longer, so "dir/.png" (8 bytes against 4 + 4) fails; this also keeps the iterator
    // below inside name.
    if (name.size() <= LastPart(name) + extension.size()) return false;
    return std::equal(extension.begin(), extension.end(), name.end() - std::ptrdiff_t(extension.size()),
                      [](char e, char n) { return std::tolower(static_cast<unsigned char>(n)) == e; });
}

bool IsAllExtension(const std::string& name) {
    const std::size_t part = LastPart(name);
    return name.size() > part + 1 && name[part] == '.' && name.find('.', part + 1) == std::string::npos;
}
