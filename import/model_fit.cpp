#include "model_fit.h"

#include <algorithm>
#include <cmath>

#include "in_parts.h"

namespace {

// Below this many triangles a pass takes less than starting threads costs.
constexpr std::size_t kTrianglesPerPart = 200000;

struct Box {
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
};

}  // namespace

double FitToView(std::vector<Triangle>& triangles) {
    Box boxes[kMostParts];
    const auto boxOf = [&](std::size_t first, std::size_t last, std::size_t part) {
        Box& box = boxes[part];
        for (std::size_t t = first; t < last; ++t)
            for (const Vertex& v : triangles[t].vertices) {
                const double p[3] = {v.position.x, v.position.y, v.position.z};
                for (int i = 0; i < 3; ++i) box.low[i] = std::min(box.low[i], p[i]), box.high[i] = std::max(box.high[i], p[i]);
            }
    };
    const std::size_t parts = InParts(triangles.size(), kTrianglesPerPart, boxOf);
    Box box;
    for (std::size_t part = 0; part < parts; ++part)
        for (int i = 0; i < 3; ++i)
            box.low[i] = std::min(box.low[i], boxes[part].low[i]), box.high[i] = std::max(box.high[i], boxes[part].high[i]);
    const double centre[3] = {(box.low[0] + box.high[0]) / 2, (box.low[1] + box.high[1]) / 2,
                              (box.low[2] + box.high[2]) / 2};
    // The square root, which keeps the order of distances, is taken once.
    double farthest2[kMostParts] = {};
    InParts(triangles.size(), kTrianglesPerPart, [&](std::size_t first, std::size_t last, std::size_t part) {
        for (std::size_t t = first; t < last; ++t)
            for (const Vertex& v : triangles[t].vertices) {
                const double dx = v.position.x - centre[0], dy = v.position.y - centre[1], dz = v.position.z - centre[2];
                farthest2[part] = std::max(farthest2[part], dx * dx + dy * dy + dz * dz);
            }
    });
    const double farthest = std::sqrt(*std::max_element(farthest2, farthest2 + kMostParts));
    if (!(farthest > 0)) return 0;
    const double scale = kFitOutlineRadius / (kOutlineScale * farthest);
    InParts(triangles.size(), kTrianglesPerPart, [&](std::size_t first, std::size_t last, std::size_t) {
        for (std::size_t t = first; t < last; ++t)
            for (Vertex& v : triangles[t].vertices) {
                v.position.x = float((v.position.x - centre[0]) * scale);
                v.position.y = float((v.position.y - centre[1]) * scale);
                v.position.z = float((v.position.z - centre[2]) * scale);
            }
    });
    return scale;
}
