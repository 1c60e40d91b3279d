// What the web page takes of a model, shared by its two modules.
#pragma once

#include <cstddef>

// At its largest, a model's arrays and its placed triangles take the steps
// module's 2 GiB, and its triangles and mesh the viewer's, which neither can
// grow past: the limit keeps the page from running out, which would end it.
constexpr std::size_t kMostTriangles = 3000000;
constexpr std::size_t kMostVertices = 3 * kMostTriangles;
