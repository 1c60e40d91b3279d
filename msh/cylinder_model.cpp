#include "cylinder_model.h"

#include <cmath>

namespace {

// Sized for the viewer: seen from 3 units through a frustum of half-width 1
// at distance 1, it fills about half the window and stays clear of the near
// plane however it is turned.
constexpr float kRadius = 1.2f;
constexpr float kHalfHeight = 1.3f;
// Fine enough that the shade bands of the side look round.
constexpr int kSlices = 72;

Vertex MakeVertex(float x, float y, float z, float nx, float ny, float nz) {
    Vertex vertex;
    vertex.position = Vector4{x, y, z, 1.0f};
    vertex.normal = Vector4{nx, ny, nz, 1.0f};
    return vertex;
}

}  // namespace

std::list<Triangle> BuildCylinder() {
    std::list<Triangle> triangles;
    const double pi = std::acos(-1.0);
    for (int slice = 0; slice < kSlices; ++slice) {
        // Angle 0 faces +Z; it grows toward +X, to the right as seen from +Z.
        // The last slice ends exactly where the first begins: no crack at the seam.
        const double a0 = 2 * pi * slice / kSlices, a1 = 2 * pi * ((slice + 1) % kSlices) / kSlices;
        const float s0 = float(std::sin(a0)), c0 = float(std::cos(a0));
        const float s1 = float(std::sin(a1)), c1 = float(std::cos(a1));
        const float x0 = kRadius * s0, z0 = kRadius * c0, x1 = kRadius * s1, z1 = kRadius * c1;

        const Vertex bottom0 = MakeVertex(x0, -kHalfHeight, z0, s0, 0, c0);
        const Vertex bottom1 = MakeVertex(x1, -kHalfHeight, z1, s1, 0, c1);
        const Vertex top0 = MakeVertex(x0, kHalfHeight, z0, s0, 0, c0);
        const Vertex top1 = MakeVertex(x1, kHalfHeight, z1, s1, 0, c1);
        triangles.push_back(Triangle{{bottom0, bottom1, top1}});
        triangles.push_back(Triangle{{bottom0, top1, top0}});

        triangles.push_back(Triangle{{MakeVertex(0, kHalfHeight, 0, 0, 1, 0),
                                           MakeVertex(x0, kHalfHeight, z0, 0, 1, 0),
                                           MakeVertex(x1, kHalfHeight, z1, 0, 1, 0)}});
        triangles.push_back(Triangle{{MakeVertex(0, -kHalfHeight, 0, 0, -1, 0),
                                           MakeVertex(x1, -kHalfHeight, z1, 0, -1, 0),
                                           MakeVertex(x0, -kHalfHeight, z0, 0, -1, 0)}});
    }
    return triangles;
}
