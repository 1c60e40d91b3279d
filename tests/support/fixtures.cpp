#include "fixtures.h"

std::vector<Triangle> FacingSquare(float centreX, float centreY, float halfSize, float normalZ, float z) {
    auto corner = [&](float dx, float dy) {
        Vertex vertex;
        vertex.position = Vector4{centreX + dx * halfSize, centreY + dy * halfSize, z, 1.0f};
        vertex.normal = Vector4{0.0f, 0.0f, normalZ, 1.0f};
        return vertex;
    };
    const Vertex bottomLeft = corner(-1, -1), bottomRight = corner(1, -1);
    const Vertex topRight = corner(1, 1), topLeft = corner(-1, 1);
    return {Triangle{{bottomLeft, bottomRight, topRight}}, Triangle{{bottomLeft, topRight, topLeft}}};
}

bool WriteMeshFile(const std::string& path, const std::vector<Triangle>& triangles) {
    Mesh mesh;
    mesh.triangles.assign(triangles.begin(), triangles.end());
    return mesh.Save(path.c_str());
}

std::string ShippedMeshPath() { return QUILLMERE_RUN_DIR "/cylinder.msh"; }
std::string ShippedRampPath() { return QUILLMERE_RUN_DIR "/tex4.dib"; }
