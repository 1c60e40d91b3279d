#include "fan_model.h"

#include <cmath>

std::list<Triangle> BuildWavyFan(int triangles) {
    const double pi = std::acos(-1.0);
    const double third = 1.0 / 3;
    auto rim = [&](int i) {
        const double angle = 2 * pi * (i % triangles) / triangles;
        return Vector4{float(third + 1.5 * std::cos(angle)), float(third + 1.5 * std::sin(angle)),
                       float(third + 0.3 * std::sin(5 * angle)), 1.0f};
    };
    std::list<Triangle> fan;
    for (int i = 0; i < triangles; ++i) {
        Triangle t;
        t.vertices[0].position = Vector4{float(third), float(third), float(third), 1.0f};
        t.vertices[1].position = rim(i);
        t.vertices[2].position = rim(i + 1);
        fan.push_back(t);
    }
    return fan;
}
