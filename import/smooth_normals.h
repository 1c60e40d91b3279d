// Smooth normals for triangles whose file gives none, made per corner from
// the faces that meet at the corner's position.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct Point3 {
    float x, y, z;
};

// Whether the triangle a, b, c has an area, and so a normal: false when its
// corners lie on one line or coincide, that is when the cross product of two
// of its edges is the zero vector. It is taken in double precision from the
// float coordinates, where it neither overflows nor underflows, so rounding
// decides only for corners a hair (about 1e-16 of their coordinates) off a
// line.
bool HasArea(const Point3& a, const Point3& b, const Point3& c);

// One unit normal per corner of triangles (three indices into positions for
// each, all below their count, every triangle HasArea), in their order.
// Corners at exactly the same position (0 and -0 alike) are welded; a
// corner's normal is the sum, weighted by their angles at that position, of
// the normals of the faces there that lie within creaseDegrees of its own
// face's. Where some face normal at a position lies more than half the
// crease angle from the faces' mean, each distinct normal there finds those
// within the angle through a tree of them, in time that grows with the
// normals near the edge of its angle: the work is near-linear in the
// triangles where a position's normals lie along curves, as a fan's do (the
// logarithm of their number each), but about n^1.5 for n faces at one
// position whose normals spread over an area of the sphere (the square root
// of their number each; exact sums over caps of normals spread so cost more
// than a logarithm each in any known way).
// progress, when given, hears the fraction done.
std::vector<Point3> SmoothNormals(std::vector<Point3> positions, const std::vector<std::uint32_t>& triangles,
                                  double creaseDegrees,
                                  const std::function<void(double fraction)>& progress = nullptr);
