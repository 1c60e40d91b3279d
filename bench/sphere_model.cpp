/*
 * Cuts a sphere into a grid of latitude stacks and longitude slices and splits each cell into two
 * triangles, or one in the rows that touch a pole. Vertices are computed afresh for each cell and
 * stored by value.
 */
#include "sphere_model.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadius = 1.5;

// The point at latitude step `stack` (0 at the north pole) and longitude
// step `slice`; its normal points away from the centre.
Vertex PointOnSphere(int stack, int stacks, int slice, int slices) {
    const double pi = std::acos(-1.0);
    // The remainder brings the last column back to azimuth 0, so the seam's vertices match
    // exactly.
    const double polar = pi * stack / stacks, azimuth = 2 * pi * (slice % slices) / slices;
    const double x = std::sin(polar) * std::sin(azimuth), y = std::cos(polar), z = std::sin(polar) * std::cos(azimuth);
    Vertex vertex;
    vertex.position = Vector4{float(kRadius * x), float(kRadius * y), float(kRadius * z), 1.0f};
    vertex.normal = Vector4{float(x), float(y), float(z), 1.0f};
    return vertex;
}

}  // namespace

std::list<Triangle> BuildSphere(int triangles) {
    // For 1000 triangles: the root 31.6 rounds to 32 slices, then 17 stacks, giving 1024.
    const int slices = std::max(4, int(std::lround(std::sqrt(double(triangles)))));
    const int stacks = slices / 2 + 1;  // 2 * slices * (stacks - 1) = slices * slices triangles
    std::list<Triangle> sphere;
    for (int stack = 0; stack < stacks; ++stack) {
        for (int slice = 0; slice < slices; ++slice) {
            const Vertex topLeft = PointOnSphere(stack, stacks, slice, slices);
            const Vertex topRight = PointOnSphere(stack, stacks, slice + 1, slices);
            const Vertex bottomLeft = PointOnSphere(stack + 1, stacks, slice, slices);
            const Vertex bottomRight = PointOnSphere(stack + 1, stacks, slice + 1, slices);
            // At a pole two corners of the cell coincide, so one triangle would have no area.
            if (stack > 0) sphere.push_back(Triangle{{topLeft, bottomLeft, topRight}});
            if (stack < stacks - 1) sphere.push_back(Triangle{{topRight, bottomLeft, bottomRight}});
        }
    }
    return sphere;
}
