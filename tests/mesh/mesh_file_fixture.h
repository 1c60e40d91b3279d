// What the mesh file tests share: a mesh as the format code reads and writes
// it, hand-made headers and records, and a fixture with a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <random>
#include <string>

#include "byte_files.h"
#include "mesh_file.h"
#include "temporary_directory.h"

// A list and a count as Mesh holds them, read and written by the format code.
struct FileMesh {
    std::list<Triangle> triangles;
    std::int32_t triangleCount = 0;
    Status Load(const char* fileName) { return ReadMeshFile(fileName, triangles, triangleCount); }
    Status Save(const char* fileName) { return WriteMeshFile(fileName, triangles, triangleCount); }
};

inline Bytes Header(std::uint32_t count, std::uint32_t magic = kMeshFileMagic) {
    Bytes bytes;
    Put32(bytes, magic);
    Put32(bytes, count);
    return bytes;
}

// Records whose every byte differs, so that any reordering or loss shows.
inline Bytes Records(int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes;
    for (int i = 0; i < count * 120; ++i) bytes.push_back(static_cast<unsigned char>(random()));
    return bytes;
}

inline Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes TrianglesAsBytes(const FileMesh& mesh) {
    Bytes bytes;
    for (const Triangle& triangle : mesh.triangles) {
        const auto* raw = reinterpret_cast<const unsigned char*>(&triangle);
        bytes.insert(bytes.end(), raw, raw + sizeof triangle);
    }
    return bytes;
}

class MeshFileTest : public ::testing::Test {
protected:
    TemporaryDirectory directory;
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = directory.File(name);
        WriteBytes(path, bytes);
        return path;
    }
};
