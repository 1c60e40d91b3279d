// What quillmere_render takes: the memory a batch counts for it, and the
// address space it may map when it draws in software.
#pragma once

#include <cstddef>

#include "render_request.h"

// The threads that Mesa's software renderer draws with: LP_NUM_THREADS read
// as Mesa reads it (a number in C's notation, at most 32; none when it has no
// digits, and then one a core). msh hands the renderer this count in
// LP_NUM_THREADS as a plain number, so that both count alike.
std::size_t DrawingThreads();

// The memory the renderer drawing picture really fills besides the model:
// its own code and the square drawing area's buffers.
std::size_t PictureMemoryMiB(const RenderRequest& picture);

// The address space that same renderer may map when it draws with Mesa's
// software renderer (most of which stays untouched): Mesa with its threads,
// the drawing area and room for a model as large as the import had room for
// (importMiB).
std::size_t RendererAddressSpaceMiB(const RenderRequest& picture, std::size_t importMiB, std::size_t threads);
