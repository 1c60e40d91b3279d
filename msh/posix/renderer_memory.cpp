#include "renderer_memory.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Measured with llvmpipe (Mesa 22) as the address space a render maps when
// nothing limits it, with room to spare: short of it Mesa crashes or hangs.
// Its own code and LLVM's take about 460 MiB, each further thread 160 (its
// stack and its malloc arena), and each pixel of the drawing area 9 bytes
// (colour, depth and the picture read back), 11 for a GIF.
constexpr std::size_t kMesaMiB = 512;
constexpr std::size_t kThreadMiB = 160;
constexpr double kBytesPerPixel = 12;

// The picture's larger side, the drawing area's width and height.
double SquareSide(const std::vector<std::string>& renderArguments) {
    int width = 400, height = 400;
    const auto picture = std::find(renderArguments.begin(), renderArguments.end(), "--picture");
    if (picture != renderArguments.end() && picture + 1 != renderArguments.end())
        std::sscanf(picture[1].c_str(), "%dx%d", &width, &height);  // checked by msh's command line
    return double(std::max(width, height));
}

}  // namespace

// llvmpipe's own default is one a core online.
std::size_t DrawingThreads() {
    const char* set = std::getenv("LP_NUM_THREADS");
    if (set && *set) return std::size_t(std::clamp(std::atol(set), 1L, 1024L));
    return std::size_t(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

std::size_t RendererMemoryMiB(const std::vector<std::string>& renderArguments, std::size_t importMiB,
                              std::size_t threads) {
    const double side = SquareSide(renderArguments);
    const auto pixelsMiB = std::size_t(kBytesPerPixel * side * side / double(1 << 20)) + 1;
    // The renderer holds the model's triangles, 144 bytes each; one that
    // outgrows the room an import had for it fails to load, in one line.
    return kMesaMiB + kThreadMiB * threads + pixelsMiB + importMiB;
}
