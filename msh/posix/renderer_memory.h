// The address space that msh gives quillmere_render (RLIMIT_AS), so that a
// batch can count its renderers in the machine's memory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The threads that Mesa's software renderer draws with: LP_NUM_THREADS, or
// one a core.
std::size_t DrawingThreads();

// What the renderer taking renderArguments (its --picture, 400x400 when
// absent) needs: Mesa's software renderer with threads of its own, the
// square drawing area's buffers and the picture read back, and room for the
// triangles of a model as large as the import had for it (importMiB).
std::size_t RendererMemoryMiB(const std::vector<std::string>& renderArguments, std::size_t importMiB,
                              std::size_t threads = DrawingThreads());
