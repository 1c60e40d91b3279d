// Small models in the formats that msh convert reads, written by the tests:
// a cube (12 triangles, counter-clockwise seen from outside) in several
// formats, and a way to write any bytes or text.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "byte_files.h"

using Point3 = std::array<float, 3>;

// The cube with corners at centre +- halfSize: 8 corners and 12 triangles
// as corner indices.
struct CubeModel {
    std::vector<Point3> corners;
    std::vector<std::array<int, 3>> triangles;
};
CubeModel Cube(Point3 centre, float halfSize);
// The cube stretched to the box from low to high: an axis of its own for
// each side, to tell which way a turn takes them.
CubeModel Box(Point3 low, Point3 high);
// A flat square of n by n unit cells in the plane z = 0, two triangles each
// (20000 for n = 100): larger than a pipe holds once converted.
CubeModel Grid(int n);
// A sphere cut into slices around the vertical (Y) axis and slices / 2
// bands from pole to pole, fans at the poles, counter-clockwise seen from
// outside: smooth once the importer makes its normals, for slices >= 8.
CubeModel Sphere(Point3 centre, float radius, int slices);

// OBJ; with faceNormals, every face carries its outward normal ("vn").
std::string CubeAsObj(const CubeModel& cube, bool faceNormals);
// STL, binary or ASCII, each facet's stored normal deliberately (0, 0, 1).
Bytes CubeAsBinaryStl(const CubeModel& cube);
std::string CubeAsAsciiStl(const CubeModel& cube);

// glTF with the triangles' positions inline, under one node whose JSON
// members (e.g. "\"scale\":[-1,1,1]") are given.
std::string CubeAsGltf(const CubeModel& cube, const std::string& nodeMembers);

// ASCII PLY, positions only.
std::string CubeAsPly(const CubeModel& cube);
// Collada that declares upAxis ("Y_UP", "Z_UP", ...), positions only.
std::string CubeAsCollada(const CubeModel& cube, const std::string& upAxis);

void WriteText(const std::string& path, const std::string& text);
