#include "cap_sums.h"

#include <algorithm>
#include <utility>

namespace {

// A leaf's directions are scanned one by one.
constexpr std::uint32_t kLeafDirections = 16;

// A box whose dot products with the centre all lie this far beyond the limit
// is taken or left whole: well beyond the 1.8e-7 by which rounding can move
// a float dot product of unit vectors, so that only the directions which
// rounding could decide meet the float test itself.
constexpr double kMargin = 1e-6;

float Coordinate(const Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

void Add(WeightedSum& sum, const WeightedSum& more) {
    sum.x += more.x;
    sum.y += more.y;
    sum.z += more.z;
}

void Add(WeightedSum& sum, const WeightedDirection& d) {
    sum.x += d.weight * d.direction.x;
    sum.y += d.weight * d.direction.y;
    sum.z += d.weight * d.direction.z;
}

}  // namespace

CapSums::CapSums(std::vector<WeightedDirection> directions) : directions_(std::move(directions)) {
    Build(0, std::uint32_t(directions_.size()));
}

// Splits at the median of the widest side of the box, by count, so that equal
// coordinates cannot keep a split from ending.
std::uint32_t CapSums::Build(std::uint32_t first, std::uint32_t last) {
    Node node{{{0, 0, 0}, {0, 0, 0}}, {}, first, last, 0};
    float(&low)[3] = node.box[0];
    float(&high)[3] = node.box[1];
    for (std::uint32_t i = first; i < last; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            const float c = Coordinate(directions_[i].direction, axis);
            low[axis] = i == first ? c : std::min(low[axis], c);
            high[axis] = i == first ? c : std::max(high[axis], c);
        }
    const std::uint32_t at = std::uint32_t(nodes_.size());
    nodes_.push_back(node);
    if (last - first <= kLeafDirections) {
        for (std::uint32_t i = first; i < last; ++i) Add(node.sum, directions_[i]);
    } else {
        int axis = 0;
        for (int other = 1; other < 3; ++other)
            if (high[other] - low[other] > high[axis] - low[axis]) axis = other;
        const std::uint32_t middle = first + (last - first) / 2;
        std::nth_element(directions_.begin() + first, directions_.begin() + middle, directions_.begin() + last,
                         [axis](const WeightedDirection& a, const WeightedDirection& b) {
                             return Coordinate(a.direction, axis) < Coordinate(b.direction, axis);
                         });
        Build(first, middle);
        node.second = Build(middle, last);
        Add(node.sum, nodes_[at + 1].sum);
        Add(node.sum, nodes_[node.second].sum);
    }
    nodes_[at] = node;
    return at;
}

WeightedSum CapSums::Within(const Point3& centre, float limit) const {
    const double c[3] = {centre.x, centre.y, centre.z};
    // Per axis, the side of a box where the dot product is least.
    const int least[3] = {c[0] < 0, c[1] < 0, c[2] < 0};
    const double surelyIn = limit + kMargin, maybeIn = limit - kMargin;
    WeightedSum sum;
    std::uint32_t pending[64];  // second children still to visit, one a level at most
    int count = 0;
    std::uint32_t at = 0;
    for (;;) {
        const Node& node = nodes_[at];
        // The least and the most dot product of the centre with a point of the box.
        double lowest = 0, highest = 0;
        for (int axis = 0; axis < 3; ++axis) {
            lowest += c[axis] * node.box[least[axis]][axis];
            highest += c[axis] * node.box[1 - least[axis]][axis];
        }
        if (lowest >= surelyIn) {
            Add(sum, node.sum);
        } else if (highest >= maybeIn) {
            if (node.second != 0) {
                pending[count++] = node.second;
                ++at;
                continue;
            }
            for (std::uint32_t i = node.first; i < node.last; ++i)
                if (Dot(centre, directions_[i].direction) >= limit) Add(sum, directions_[i]);
        }
        if (count == 0) return sum;
        at = pending[--count];
    }
}
