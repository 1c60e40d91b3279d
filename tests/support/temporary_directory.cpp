#include "temporary_directory.h"

#include <filesystem>
#include <random>
#include <stdexcept>

TemporaryDirectory::TemporaryDirectory() {
    namespace fs = std::filesystem;
    // A random name that nobody holds yet: create_directory makes it only
    // when it is new, on every system.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("quillmere-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("no new temporary directory");
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
