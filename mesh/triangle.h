// The triangles of a mesh, laid out as the records of the mesh file.
#pragma once

#include <cstdint>
#include <limits>

#include "vector4.h"

// The file stores raw 32-bit IEEE 754 floats, copied to and from these fields.
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "float is a 32-bit IEEE 754 value");

// Field order and widths are those of a 40-byte vertex record of the file.
struct Vertex {
    Vector4 position;
    Vector4 normal;  // as stored: neither normalised nor checked
    std::uint32_t reserved[2] = {0, 0};  // carried through unread
};

// Vertices in winding order: counter-clockwise on screen is a front face.
struct Triangle {
    Vertex vertices[3];
};

static_assert(sizeof(Vertex) == 40, "a Vertex is one 40-byte vertex record");
static_assert(sizeof(Triangle) == 120, "a Triangle is one 120-byte triangle record");
