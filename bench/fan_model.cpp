/*
 * Builds triangle lists that crowd all their faces onto one vertex, so that code which gathers the
 * faces around a vertex meets its costliest case. Both builders depend only on the count, and zero
 * gives an empty list.
 */
#include "fan_model.h"

#include <cmath>
#include <random>

std::list<Triangle> BuildWavyFan(int triangles) {
    const double pi = std::acos(-1.0);
    const double third = 1.0 / 3;
    // The modulo makes the last rim point the first one bit for bit: with 4 triangles, the last
    // joins rim(3) to rim(4), which is rim(0), so no rounding opens a seam.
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

std::list<Triangle> BuildRandomHub(int triangles) {
    const double third = 1.0 / 3;
    std::mt19937 random(1);
    std::normal_distribution<double> normal;
    // Three normal draws scaled to one length favour no direction.
    auto corner = [&] {
        const double x = normal(random), y = normal(random), z = normal(random);
        const double scale = 1.5 / std::sqrt(x * x + y * y + z * z);
        return Vector4{float(third + scale * x), float(third + scale * y), float(third + scale * z), 1.0f};
    };
    std::list<Triangle> hub;
    for (int i = 0; i < triangles; ++i) {
        Triangle t;
        t.vertices[0].position = Vector4{float(third), float(third), float(third), 1.0f};
        t.vertices[1].position = corner();
        t.vertices[2].position = corner();
        hub.push_back(t);
    }
    return hub;
}
