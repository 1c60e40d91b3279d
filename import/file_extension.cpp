/*
 * Compares the tail of a name with an extension, lowering the name's letters only.
 */
#include "file_extension.h"

#include <algorithm>
#include <cctype>

bool HasExtension(const std::string& name, const std::string& extension) {
    // A shorter name would put the start of the tail before the name's beginning.
    if (name.size() < extension.size()) return false;
    return std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                      [](char e, char n) { return std::tolower(static_cast<unsigned char>(n)) == e; });
}
