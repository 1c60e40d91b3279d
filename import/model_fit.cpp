#include "model_fit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <system_error>
#include <thread>

namespace {

// Below this many triangles a pass takes less than starting threads costs.
constexpr std::size_t kTrianglesPerThread = 200000;

// work(first, last, part) over parts of triangles, side by side on up to four
// cores (memory bandwidth, not arithmetic, bounds each pass); returns the
// number of parts.
std::size_t InParts(std::size_t count, const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t parts = std::max<std::size_t>(1, std::min({cores, std::size_t(4), count / kTrianglesPerThread}));
    std::vector<std::thread> threads;
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(work, count * part / parts, count * (part + 1) / parts, part);
        } catch (const std::system_error&) {
            work(count * part / parts, count * (part + 1) / parts, part);  // no room for a thread under the limit
        }
    }
    work(0, count / parts, 0);
    for (std::thread& thread : threads) thread.join();
    return parts;
}

struct Box {
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
};

}  // namespace

double FitToView(std::vector<Triangle>& triangles) {
    Box boxes[4];
    const std::size_t parts = InParts(triangles.size(), [&](std::size_t first, std::size_t last, std::size_t part) {
        Box& box = boxes[part];
        for (std::size_t t = first; t < last; ++t)
            for (const Vertex& v : triangles[t].vertices) {
                const double p[3] = {v.position.x, v.position.y, v.position.z};
                for (int i = 0; i < 3; ++i) box.low[i] = std::min(box.low[i], p[i]), box.high[i] = std::max(box.high[i], p[i]);
            }
    });
    Box box;
    for (std::size_t part = 0; part < parts; ++part)
        for (int i = 0; i < 3; ++i)
            box.low[i] = std::min(box.low[i], boxes[part].low[i]), box.high[i] = std::max(box.high[i], boxes[part].high[i]);
    const double centre[3] = {(box.low[0] + box.high[0]) / 2, (box.low[1] + box.high[1]) / 2,
                              (box.low[2] + box.high[2]) / 2};
    // The square root, which keeps the order of distances, is taken once.
    double farthest2[4] = {0, 0, 0, 0};
    InParts(triangles.size(), [&](std::size_t first, std::size_t last, std::size_t part) {
        for (std::size_t t = first; t < last; ++t)
            for (const Vertex& v : triangles[t].vertices) {
                const double dx = v.position.x - centre[0], dy = v.position.y - centre[1], dz = v.position.z - centre[2];
                farthest2[part] = std::max(farthest2[part], dx * dx + dy * dy + dz * dz);
            }
    });
    const double farthest = std::sqrt(*std::max_element(farthest2, farthest2 + 4));
    if (!(farthest > 0)) return 0;
    const double scale = kFitOutlineRadius / (kOutlineScale * farthest);
    InParts(triangles.size(), [&](std::size_t first, std::size_t last, std::size_t) {
        for (std::size_t t = first; t < last; ++t)
            for (Vertex& v : triangles[t].vertices) {
                v.position.x = float((v.position.x - centre[0]) * scale);
                v.position.y = float((v.position.y - centre[1]) * scale);
                v.position.z = float((v.position.z - centre[2]) * scale);
            }
    });
    return scale;
}
