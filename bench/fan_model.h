// Triangles about one vertex: the place where smooth normals meet the most
// faces, as a fan and as a hub whose faces point every way.
#pragma once

#include <list>

#include "triangle.h"

// `triangles` triangles about one vertex, out to a wavy rim of radius 1.5
// whose height goes up and down five times around it, so that the faces
// tilt between 11 and 45 degrees from +z: they span more than the crease
// angle, and no normal at the vertex is shared by all its corners. The
// vertex is (1/3, 1/3, 1/3), so that its coordinates are written with as
// many digits as the rim's. Positions only; the normals are left zero (the
// model files take none).
std::list<Triangle> BuildWavyFan(int triangles);

// `triangles` triangles about the same vertex whose far corners lie at
// random (the same each run) on a sphere of radius 1.5 about it: their
// normals spread over the whole sphere rather than along a curve.
std::list<Triangle> BuildRandomHub(int triangles);
