// What the renderer's drawing takes, which msh counts in a batch's share of
// memory and the renderer holds against the address space it is given.
// Measured with llvmpipe (Mesa 22), with room to spare.
#pragma once

#include <cstddef>

// Each pixel of the square drawing area: its colour and depth, the picture
// read back, and a GIF's frame (resident 9 bytes, 10 for a GIF).
constexpr std::size_t kDrawingBytesPerPixel = 12;

// The address space llvmpipe maps for its own code and LLVM's (about 460
// MiB), most of it never touched; short of it Mesa crashes or hangs.
constexpr std::size_t kSoftwareRendererMiB = 512;
