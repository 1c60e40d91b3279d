/*
 * Walks the triangles once, growing a box around the vertex positions and counting normals that
 * are not finite or not of unit length.
 */
#include "mesh_info.h"

#include <algorithm>
#include <cmath>

MeshInfo DescribeMesh(const std::list<Triangle>& triangles) {
    MeshInfo info;
    info.wholeRecords = static_cast<int>(triangles.size());
    bool first = true;
    for (const Triangle& triangle : triangles) {
        for (const Vertex& vertex : triangle.vertices) {
            const Vector4& p = vertex.position;
            // Both corners start at the first vertex; otherwise their initial values would stay in
            // the box.
            if (first) {
                info.boundsMin = info.boundsMax = p;
                first = false;
            }
            info.boundsMin = {std::min(info.boundsMin.x, p.x), std::min(info.boundsMin.y, p.y),
                              std::min(info.boundsMin.z, p.z), 1.0f};
            info.boundsMax = {std::max(info.boundsMax.x, p.x), std::max(info.boundsMax.y, p.y),
                              std::max(info.boundsMax.z, p.z), 1.0f};

            const Vector4& n = vertex.normal;
            // Tested before the length, since a NaN length compares false with the tolerance and
            // would go uncounted.
            if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) {
                ++info.normalsNotFinite;
                continue;
            }
            // Squared as double: 1e30 squared overflows a float.
            const double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
            if (std::fabs(length - 1.0) > kUnitLengthTolerance) ++info.normalsNotUnitLength;
        }
    }
    return info;
}
