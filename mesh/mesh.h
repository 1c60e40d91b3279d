// The triangle mesh that the viewer draws, read from and written to the mesh
// file through the format code of mesh_file.h.
#pragma once

#include <cstdint>
#include <list>

#include "mesh_file.h"
#include "triangle.h"
#include "vector4.h"

// Load and Save are defined here, so the first operation defined out of line
// is DrawWithOutline: the vtable comes with shading/, which every program
// that makes a Mesh links, and this header needs no library of its own.
class Mesh {
public:
    // Reads a mesh file, as ReadMeshFile does into triangles and triangleCount.
    virtual bool Load(const char* fileName) { return bool(ReadMeshFile(fileName, triangles, triangleCount)); }
    // Writes the mesh file, as WriteMeshFile does; triangleCount becomes the
    // number of triangles written.
    virtual bool Save(const char* fileName) { return bool(WriteMeshFile(fileName, triangles, triangleCount)); }
    // Outline pass, then shaded pass. Needs a current GL context (shading/).
    virtual void DrawWithOutline();
    // Sends every triangle with its per-vertex shade level (shading/).
    virtual void DrawShaded();

    std::list<Triangle> triangles;  // file order; owns its triangles
    // Header count of the last file read, or the count written by the last
    // Save; may differ from triangles.size() (see ReadMeshFile).
    std::int32_t triangleCount = 0;
    Vector4 lightDirection;
};
