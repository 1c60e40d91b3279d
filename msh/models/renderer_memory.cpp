#include "renderer_memory.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "drawing_memory.h"

namespace {

// Measured with llvmpipe (Mesa 22), with room to spare: a render's resident
// memory beside its drawing area (82 MB), and the address space each
// drawing thread maps (its stack and its malloc arena), which stays almost
// untouched.
constexpr std::size_t kResidentMiB = 96;
constexpr std::size_t kThreadMiB = 160;
// Mesa's most drawing threads.
constexpr long kMostThreads = 32;

// The drawing area's buffers, in MiB: the square of the picture's larger side.
std::size_t DrawingAreaMiB(const RenderRequest& picture) {
    const double side = std::max(picture.width, picture.height);
    return std::size_t(double(kDrawingBytesPerPixel) * side * side / double(1 << 20)) + 1;
}

}  // namespace

std::size_t DrawingThreads() {
    const char* set = std::getenv("LP_NUM_THREADS");
    char* end = nullptr;
    const long threads = set ? std::strtol(set, &end, 0) : 0;
    if (!set || end == set) return std::size_t(std::clamp(sysconf(_SC_NPROCESSORS_ONLN), 1L, kMostThreads));
    // Mesa holds the number unsigned: a negative one is past the most.
    return threads < 0 ? std::size_t(kMostThreads) : std::size_t(std::min(threads, kMostThreads));
}

std::size_t PictureMemoryMiB(const RenderRequest& picture) { return kResidentMiB + DrawingAreaMiB(picture); }

std::size_t RendererAddressSpaceMiB(const RenderRequest& picture, std::size_t importMiB, std::size_t threads) {
    // The renderer holds the model's triangles, 144 bytes each; one that
    // outgrows the room an import had for it fails to load, in one line.
    return kSoftwareRendererMiB + kThreadMiB * threads + DrawingAreaMiB(picture) + importMiB;
}
