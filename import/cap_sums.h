// Weighted unit vectors, and the weighted sum of those within a cap about a
// given one: the vectors that a scan of them all would take, in time that
// grows with those near the cap's rim rather than with all of them (the
// logarithm of their number where they lie along a curve, the square root
// where they spread over an area).
#pragma once

#include <cstdint>
#include <vector>

#include "smooth_normals.h"

// The float dot product by which a normal lies within the crease angle of
// another or not: every test of it takes this one, so that all decide alike.
inline float Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct WeightedSum {
    double x = 0, y = 0, z = 0;
};

struct WeightedDirection {
    Point3 direction;  // of unit length, to float rounding
    double weight;
};

class CapSums {
public:
    explicit CapSums(std::vector<WeightedDirection> directions);

    // The sum of weight * direction over the directions d with
    // Dot(centre, d) >= limit, centre of unit length.
    WeightedSum Within(const Point3& centre, float limit) const;

private:
    // A k-d tree: each node holds a range of directions_, its box and their
    // sum; an inner node's first child follows it, the second is at second
    // (0 for a leaf).
    struct Node {
        float box[2][3];  // its least and its greatest coordinates
        WeightedSum sum;
        std::uint32_t first, last, second;
    };
    std::uint32_t Build(std::uint32_t first, std::uint32_t last);

    std::vector<WeightedDirection> directions_;
    std::vector<Node> nodes_;
};
