#include "model_fit.h"

#include <algorithm>
#include <cmath>

double FitToView(std::list<Triangle>& triangles) {
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const Triangle& triangle : triangles) {
        for (const Vertex& v : triangle.vertices) {
            const double p[3] = {v.position.x, v.position.y, v.position.z};
            for (int i = 0; i < 3; ++i) low[i] = std::min(low[i], p[i]), high[i] = std::max(high[i], p[i]);
        }
    }
    const double centre[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    double farthest = 0;
    for (const Triangle& triangle : triangles) {
        for (const Vertex& v : triangle.vertices) {
            const double dx = v.position.x - centre[0], dy = v.position.y - centre[1], dz = v.position.z - centre[2];
            farthest = std::max(farthest, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
    }
    if (!(farthest > 0)) return 0;
    const double scale = kFitOutlineRadius / (kOutlineScale * farthest);
    for (Triangle& triangle : triangles) {
        for (Vertex& v : triangle.vertices) {
            v.position.x = float((v.position.x - centre[0]) * scale);
            v.position.y = float((v.position.y - centre[1]) * scale);
            v.position.z = float((v.position.z - centre[2]) * scale);
        }
    }
    return scale;
}
