/*
 * Builds a two-triangle square, writes triangle lists as mesh files, and derives broken variants
 * from the shipped mesh. The variants are made in memory; putting them on disk is left to the
 * caller.
 */
#include "fixtures.h"

#include <cstdint>
#include <list>

#include "mesh_file.h"

std::vector<Triangle> FacingSquare(float centreX, float centreY, float halfSize, float normalZ, float z) {
    auto corner = [&](float dx, float dy) {
        Vertex vertex;
        vertex.position = Vector4{centreX + dx * halfSize, centreY + dy * halfSize, z, 1.0f};
        vertex.normal = Vector4{0.0f, 0.0f, normalZ, 1.0f};
        return vertex;
    };
    const Vertex bottomLeft = corner(-1, -1), bottomRight = corner(1, -1);
    const Vertex topRight = corner(1, 1), topLeft = corner(-1, 1);
    // Both triangles share the diagonal from bottomLeft to topRight and run counter-clockwise, so
    // they face the same way.
    return {Triangle{{bottomLeft, bottomRight, topRight}}, Triangle{{bottomLeft, topRight, topLeft}}};
}

bool WriteTrianglesFile(const std::string& path, const std::vector<Triangle>& triangles) {
    std::int32_t count = 0;
    return bool(WriteMeshFile(path.c_str(), std::list<Triangle>(triangles.begin(), triangles.end()), count));
}

std::string ShippedMeshPath() { return QUILLMERE_RUN_DIR "/cylinder.msh"; }
std::string ShippedRampPath() { return QUILLMERE_RUN_DIR "/tex4.dib"; }

std::vector<UnloadableMeshFile> UnloadableMeshFiles() {
    // The shipped mesh must be readable and at least 60 bytes long: byte 0 is overwritten below
    // and the last 60 bytes are cut off.
    const Bytes shipped = ReadBytes(ShippedMeshPath());
    Bytes wrongMagic = shipped;
    wrongMagic[0] = 0x02;
    return {{"missing", std::nullopt},
            {"empty", Bytes{}},
            {"wrong magic", wrongMagic},
            {"cut short", Bytes(shipped.begin(), shipped.end() - 60)}};
}
