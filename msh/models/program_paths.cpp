#include "program_paths.h"

#include <unistd.h>

#include <filesystem>

#if !defined(MSH_RENDERER_FROM_BINDIR) || !defined(MSH_DATA_FROM_BINDIR)
#error "MSH_RENDERER_FROM_BINDIR and MSH_DATA_FROM_BINDIR are the install layout, set by the build"
#endif

namespace {

// msh is msh/msh in the build tree, beside the run/ folder of the viewer
// and its data; installed, it is bin/msh beside bin/quillmere, with the
// renderer and the data where the install layout puts them, which the
// build gives relative to the binary folder, so that any --prefix works.
std::string FirstThatExists(const std::string& installed, const char* inBuildTree) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    for (const std::string& relative : {installed, std::string(inBuildTree)}) {
        const std::filesystem::path candidate = self.parent_path() / relative;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate.lexically_normal().string();
    }
    return "";
}

}  // namespace

std::string FindViewer() { return FirstThatExists("quillmere", "../run/quillmere"); }

std::string FindRenderer() { return FirstThatExists(MSH_RENDERER_FROM_BINDIR, "../run/quillmere_render"); }

std::string FindShippedRamp() {
    return FirstThatExists(std::string(MSH_DATA_FROM_BINDIR) + "/tex4.dib", "../run/tex4.dib");
}

std::string FindShippedModel() {
    return FirstThatExists(std::string(MSH_DATA_FROM_BINDIR) + "/cylinder.msh", "../run/cylinder.msh");
}
