#include "temporary_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

TemporaryDirectory::TemporaryDirectory() {
    char pattern[] = "/tmp/quillmere-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
