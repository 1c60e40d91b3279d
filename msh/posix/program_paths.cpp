#include "program_paths.h"

#include <unistd.h>

#include <filesystem>

namespace {

// msh is msh/msh in the build tree, beside the run/ folder of the viewer
// and its data; installed, it is bin/msh beside bin/quillmere, with the
// data in share/quillmere/.
std::string FirstThatExists(const char* installed, const char* inBuildTree) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    for (const char* relative : {installed, inBuildTree}) {
        const std::filesystem::path candidate = self.parent_path() / relative;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate.lexically_normal().string();
    }
    return "";
}

}  // namespace

std::string FindViewer() { return FirstThatExists("quillmere", "../run/quillmere"); }

std::string FindRenderer() { return FirstThatExists("quillmere_render", "../run/quillmere_render"); }

std::string FindShippedRamp() { return FirstThatExists("../share/quillmere/tex4.dib", "../run/tex4.dib"); }

std::string FindShippedModel() { return FirstThatExists("../share/quillmere/cylinder.msh", "../run/cylinder.msh"); }
