// Tessellated spheres: the large meshes that the benchmark loads, saves and draws.
#pragma once

#include <list>

#include "triangle.h"

// A sphere of radius 1.5 about the origin with about `triangles` triangles
// (slices * slices, slices = the nearest whole square root): smooth unit
// normals, counter-clockwise front faces seen from outside, fans at the poles.
std::list<Triangle> BuildSphere(int triangles);
