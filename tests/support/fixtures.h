// Small meshes that the tests write to real files, and the shipped data files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "byte_files.h"

#include "triangle.h"

// A square in the plane z = z centred on (centreX, centreY), counter-clockwise
// seen from +Z (a front face for the viewer), every normal (0, 0, normalZ).
std::vector<Triangle> FacingSquare(float centreX, float centreY, float halfSize, float normalZ,
                                   float z = 0.0f);

// Writes triangles as a mesh file with the format code; false on failure.
bool WriteTrianglesFile(const std::string& path, const std::vector<Triangle>& triangles);

// The data files the build made for the viewer.
std::string ShippedMeshPath();
std::string ShippedRampPath();

// The kinds of "cylinder.msh" that the viewer can't load: missing (no
// bytes), empty, with a wrong magic, cut short; made from the shipped one.
struct UnloadableMeshFile {
    const char* name;
    std::optional<Bytes> bytes;
};
std::vector<UnloadableMeshFile> UnloadableMeshFiles();
