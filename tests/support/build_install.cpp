/*
 * Runs the build's cmake install step into a prefix while holding an exclusive lock on a file in
 * the build folder, so concurrent installs take turns. The manifest is copied aside first and
 * moved back afterwards, all under that lock.
 */
#include "build_install.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#if !defined(CMAKE_COMMAND) || !defined(BUILD_DIR)
#error "CMAKE_COMMAND and BUILD_DIR name the build's cmake and folder, set by the build"
#endif

namespace {

// Held while it lives: an install writes the one manifest of the build.
class BuildLock {
public:
    // O_CLOEXEC keeps the cmake child from inheriting the descriptor; an inherited copy would keep
    // the lock held after close.
    BuildLock() : fd_(open(BUILD_DIR "/install_manifest.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock the build's install");
    }
    ~BuildLock() { close(fd_); }
    BuildLock(const BuildLock&) = delete;
    BuildLock& operator=(const BuildLock&) = delete;

private:
    int fd_;
};

}  // namespace

RunResult InstallBuild(const std::string& prefix) {
    namespace fs = std::filesystem;
    const BuildLock lock;
    const fs::path manifest = BUILD_DIR "/install_manifest.txt";
    const fs::path saved = fs::path(prefix).concat(".manifest");
    const bool hadManifest = fs::exists(manifest);
    if (hadManifest) fs::copy_file(manifest, saved, fs::copy_options::overwrite_existing);
    const RunResult installed = RunProgram({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix});
    if (hadManifest) {
        fs::rename(saved, manifest);
    } else {
        // No manifest existed before, so the new one goes; remove accepts that a failed install
        // may have written none.
        fs::remove(manifest);
    }
    return installed;
}
