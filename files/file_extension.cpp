#include "file_names.h"

#include <algorithm>
#include <cctype>

bool EndsInExtension(const std::string& name, const std::string& extension) {
    const std::size_t separator = name.find_last_of("/\\");
    const std::size_t stem = separator == std::string::npos ? 0 : separator + 1;
    if (name.size() <= stem + extension.size()) return false;
    return std::equal(extension.begin(), extension.end(), name.end() - std::ptrdiff_t(extension.size()),
                      [](char e, char n) { return std::tolower(static_cast<unsigned char>(n)) == e; });
}
