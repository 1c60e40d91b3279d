// The triangle mesh in memory and its binary mesh file (".msh").
#pragma once

#include <cstdint>
#include <list>

#include "vector4.h"

// File layout: magic, signed 32-bit triangle count N, then N 120-byte triangle
// records; little-endian throughout.
constexpr std::uint32_t kMeshFileMagic = 0x11110001u;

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

class Mesh {
public:
    // Reads a mesh file. True when the header and all counted records were
    // read. Fails without touching the mesh if the file can't be opened or
    // lacks the magic; a record cut short leaves the whole records before it.
    virtual bool Load(const char* fileName);
    // Writes the mesh file. True only when every byte and the file's name
    // reached the disk. A regular file is replaced only after a complete
    // write, so a failed Save leaves it as it was; through a symbolic link
    // the file it points to is written and the link stays.
    virtual bool Save(const char* fileName);
    // Outline pass, then shaded pass. Needs a current GL context (shading/).
    virtual void DrawWithOutline();
    // Sends every triangle with its per-vertex shade level (shading/).
    virtual void DrawShaded();

    std::list<Triangle> triangles;  // file order; owns its triangles
    // Header count of the last file read, or the count written by the last
    // Save; may differ from triangles.size() (see Load).
    std::int32_t triangleCount = 0;
    Vector4 lightDirection;
};
