#include "smooth_normals.h"

#include <cmath>
#include <cstring>

#include "cap_sums.h"
#include "in_parts.h"

namespace {

struct Vec {
    double x, y, z;
};

Vec Minus(const Point3& a, const Point3& b) { return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z}; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void AddScaled(Point3& sum, float weight, const Point3& n) {
    sum.x += weight * n.x;
    sum.y += weight * n.y;
    sum.z += weight * n.z;
}

// Of unit length, or left as it is when it has no length.
Point3 Normalised(const WeightedSum& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0)) return {float(v.x), float(v.y), float(v.z)};
    return {float(v.x / length), float(v.y / length), float(v.z / length)};
}
Point3 Normalised(const Point3& v) { return Normalised(WeightedSum{v.x, v.y, v.z}); }

// A face's unit normal and its angles at its three corners.
//
// Each face counts at a corner by its angle there: the normal then depends on
// the surface, not on how it was cut into triangles. A fan of long thin
// triangles (as CAD exports make) pulls no harder than one wide triangle of
// the same angle, where a count of faces (assimp's way) or their areas would
// lean towards the side cut into more or larger pieces.
struct Face {
    Point3 normal;
    float angles[3];
};

Face FaceOf(const Point3* positions, const std::uint32_t* corners) {
    const Point3 &a = positions[corners[0]], &b = positions[corners[1]], &c = positions[corners[2]];
    const Vec ab = Minus(b, a), ac = Minus(c, a), bc = Minus(c, b);
    const Vec n = Cross(ab, ac);
    // |ab x ac| is twice the area, the same at every corner.
    const double twiceArea = std::sqrt(Dot(n, n));
    const double atA = std::atan2(twiceArea, Dot(ab, ac)), atB = std::atan2(twiceArea, -Dot(ab, bc));
    const double pi = std::acos(-1.0);
    return Face{{float(n.x / twiceArea), float(n.y / twiceArea), float(n.z / twiceArea)},
                {float(atA), float(atB), float(pi - atA - atB)}};
}

// The fraction of the work done after each step, as measured on a sphere of
// a million triangles.
constexpr double kWeldDone = 0.45, kFacesDone = 0.55, kGatherDone = 0.85;

// Passes over items (positions, faces, places) run in parts of at least so
// many, side by side.
constexpr std::size_t kItemsPerPart = 1 << 14;

// The bits of a position, with -0 made the 0 it equals: positions weld when
// these are equal.
struct PositionBits {
    std::uint32_t x, y, z;
    bool operator==(const PositionBits& other) const { return x == other.x && y == other.y && z == other.z; }
};

PositionBits BitsOf(const Point3& p) {
    const float coordinates[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
    PositionBits bits;
    std::memcpy(&bits, coordinates, sizeof bits);
    return bits;
}

std::uint64_t HashOf(const PositionBits& bits) {
    std::uint64_t h = ((std::uint64_t(bits.x) << 32) | bits.y) * 0x9E3779B97F4A7C15ull;
    h ^= bits.z * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

struct KeyedPosition {
    PositionBits bits;
    std::uint32_t vertex;
};

// A stable counting sort of the items [0, count) by key(item), below keys,
// part by part side by side: put(item, slot) gets each item's slot in the
// sorted order, the items of one key in their own order. Returns where each
// key's slots start, and count after the last.
template <typename Key, typename Put>
std::vector<std::size_t> SortByKey(std::size_t count, std::size_t keys, const Key& key, const Put& put) {
    const std::size_t parts = PartsFor(count, kItemsPerPart);
    std::vector<std::size_t> next(parts * keys, 0);  // per part and key
    InGivenParts(count, parts, [&](std::size_t first, std::size_t last, std::size_t part) {
        for (std::size_t i = first; i < last; ++i) ++next[part * keys + key(i)];
    });
    std::vector<std::size_t> start(keys + 1);
    std::size_t at = 0;
    for (std::size_t k = 0; k < keys; ++k) {
        start[k] = at;
        for (std::size_t part = 0; part < parts; ++part) {
            const std::size_t counted = next[part * keys + k];
            next[part * keys + k] = at;
            at += counted;
        }
    }
    start[keys] = at;
    InGivenParts(count, parts, [&](std::size_t first, std::size_t last, std::size_t part) {
        for (std::size_t i = first; i < last; ++i) put(i, next[part * keys + key(i)]++);
    });
    return start;
}

// Each position's place: positions with equal bits share one, numbered from 0
// in the order they first appear. The positions are split into shards by
// their hash, each welded with a table of its own small enough for the
// cache, the shards side by side; a general weld of vertices (such as
// meshoptimizer's) took half the import's time on one core.
std::vector<unsigned> Weld(const std::vector<Point3>& positions, std::size_t& places) {
    constexpr std::size_t kPositionsPerShard = 1 << 13;
    int shardBits = 0;
    while (shardBits < 16 && (positions.size() >> shardBits) > kPositionsPerShard) ++shardBits;
    // The positions by shard (the top shardBits of their hash).
    auto shardOf = [&](std::size_t v) {
        return shardBits == 0 ? 0 : std::size_t(HashOf(BitsOf(positions[v])) >> (64 - shardBits));
    };
    std::vector<KeyedPosition> sorted(positions.size());
    const std::vector<std::size_t> shardStart = SortByKey(positions.size(), std::size_t(1) << shardBits, shardOf,
        [&](std::size_t v, std::size_t slot) { sorted[slot] = KeyedPosition{BitsOf(positions[v]), std::uint32_t(v)}; });

    // first[v]: the first position of v's place.
    std::vector<unsigned> first(positions.size());
    constexpr std::uint32_t kEmpty = UINT32_MAX;  // no index: a mesh has fewer vertices
    InParts(shardStart.size() - 1, 4, [&](std::size_t firstShard, std::size_t lastShard, std::size_t) {
        std::vector<std::uint32_t> table;  // indices into sorted, open addressing
        for (std::size_t s = firstShard; s < lastShard; ++s) {
            std::size_t capacity = 2;
            while (capacity < 2 * (shardStart[s + 1] - shardStart[s])) capacity *= 2;
            table.assign(capacity, kEmpty);
            for (std::size_t i = shardStart[s]; i < shardStart[s + 1]; ++i) {
                const KeyedPosition& position = sorted[i];
                std::size_t slot = HashOf(position.bits) & (capacity - 1);
                while (table[slot] != kEmpty && !(sorted[table[slot]].bits == position.bits))
                    slot = (slot + 1) & (capacity - 1);
                if (table[slot] == kEmpty) table[slot] = std::uint32_t(i);
                first[position.vertex] = sorted[table[slot]].vertex;
            }
        }
    });
    // The first position of a place comes before the others, which take the
    // number it got.
    std::vector<unsigned>& weld = first;
    places = 0;
    for (std::size_t v = 0; v < weld.size(); ++v) weld[v] = weld[v] == v ? unsigned(places++) : weld[weld[v]];
    return weld;
}

// At a place of more corners than this, each corner's sum is not scanned
// from all the others but taken from CapSums.
constexpr std::size_t kScannedCorners = 16;

// The normals of the many corners members, not all within half the crease
// angle of their mean. A corner's sum depends only on its face normal (and
// its own angle, where rounding puts its face past the limit of itself):
// the corners of one normal count as one direction, of their angles' sum,
// and each direction's cap of the crease angle is summed once.
void SmoothManyCorners(const std::size_t* members, const std::size_t* end, const std::vector<Point3>& faceNormals,
                       const std::vector<float>& angles, float limit, std::vector<Point3>& normals) {
    const std::size_t count = std::size_t(end - members);
    // Equal normals (of equal bits, -0 as 0: they decide and sum alike) become
    // one direction, found by open addressing.
    std::vector<WeightedDirection> directions;
    std::vector<std::uint32_t> directionOf(count);
    {
        constexpr std::uint32_t kEmpty = UINT32_MAX;
        std::size_t capacity = 2;
        while (capacity < 2 * count) capacity *= 2;
        std::vector<std::uint32_t> table(capacity, kEmpty);
        for (std::size_t i = 0; i < count; ++i) {
            const Point3& normal = faceNormals[members[i] / 3];
            const PositionBits bits = BitsOf(normal);
            std::size_t slot = HashOf(bits) & (capacity - 1);
            while (table[slot] != kEmpty && !(BitsOf(directions[table[slot]].direction) == bits))
                slot = (slot + 1) & (capacity - 1);
            if (table[slot] == kEmpty) {
                table[slot] = std::uint32_t(directions.size());
                directions.push_back({normal, 0});
            }
            directionOf[i] = table[slot];
            directions[table[slot]].weight += angles[members[i]];
        }
    }
    // Side by side: the place is one part's work in SmoothNormals' pass.
    std::vector<WeightedSum> sums(directions.size());
    {
        const CapSums caps(directions);
        InParts(directions.size(), kItemsPerPart, [&](std::size_t first, std::size_t last, std::size_t) {
            for (std::size_t d = first; d < last; ++d) sums[d] = caps.Within(directions[d].direction, limit);
        });
    }
    InParts(count, kItemsPerPart, [&](std::size_t first, std::size_t last, std::size_t) {
        for (std::size_t i = first; i < last; ++i) {
            const Point3& normal = directions[directionOf[i]].direction;
            WeightedSum sum = sums[directionOf[i]];
            // Its own face counts even where rounding puts it past a limit of 0 degrees.
            if (!(Dot(normal, normal) >= limit)) {
                const double angle = angles[members[i]];
                sum = {sum.x + angle * normal.x, sum.y + angle * normal.y, sum.z + angle * normal.z};
            }
            normals[members[i]] = Normalised(sum);
        }
    });
}

// The normals of the corners members (of faces whose normals and angles are
// given) that meet at one place.
void SmoothPlace(const std::size_t* members, const std::size_t* end, const std::vector<Point3>& faceNormals,
                 const std::vector<float>& angles, float halfLimit, float limit, std::vector<Point3>& normals) {
    Point3 mean{0, 0, 0};
    for (const std::size_t* c = members; c != end; ++c) AddScaled(mean, angles[*c], faceNormals[*c / 3]);
    mean = Normalised(mean);
    // Where every face normal lies within half the crease angle of the mean,
    // any two lie within the whole angle of each other: every corner takes
    // the whole sum. Elsewhere each corner sums the faces within the angle of
    // its own: pair by pair at a place of few corners.
    bool together = true;
    for (const std::size_t* c = members; c != end && together; ++c)
        together = Dot(faceNormals[*c / 3], mean) >= halfLimit;
    if (!together && std::size_t(end - members) > kScannedCorners) {
        SmoothManyCorners(members, end, faceNormals, angles, limit, normals);
        return;
    }
    for (const std::size_t* c = members; c != end; ++c) {
        if (together) {
            normals[*c] = mean;
            continue;
        }
        const Point3& own = faceNormals[*c / 3];
        Point3 sum{0, 0, 0};
        for (const std::size_t* other = members; other != end; ++other) {
            const Point3& normal = faceNormals[*other / 3];
            // Its own face counts even where rounding puts it past a limit of 0 degrees.
            if (other == c || Dot(own, normal) >= limit) AddScaled(sum, angles[*other], normal);
        }
        normals[*c] = Normalised(sum);
    }
}

}  // namespace

bool HasArea(const Point3& a, const Point3& b, const Point3& c) {
    const Vec n = Cross(Minus(b, a), Minus(c, a));
    return n.x != 0 || n.y != 0 || n.z != 0;
}

std::vector<Point3> SmoothNormals(std::vector<Point3> positions, const std::vector<std::uint32_t>& triangles,
                                  double creaseDegrees, const std::function<void(double fraction)>& progress) {
    auto report = [&](double fraction) {
        if (progress) progress(fraction);
    };
    report(0);
    std::size_t places = 0;
    std::vector<unsigned> weld = Weld(positions, places);
    report(kWeldDone);

    const std::size_t corners = triangles.size();
    std::vector<Point3> faceNormals(corners / 3);
    std::vector<float> angles(corners);
    InParts(corners / 3, kItemsPerPart, [&](std::size_t first, std::size_t last, std::size_t) {
        for (std::size_t f = first; f < last; ++f) {
            const Face face = FaceOf(positions.data(), &triangles[3 * f]);
            faceNormals[f] = face.normal;
            for (int k = 0; k < 3; ++k) angles[3 * f + k] = face.angles[k];
        }
    });
    std::vector<Point3>().swap(positions);  // freed: what follows needs only the faces
    report(kFacesDone);

    // The corners at each place, gathered by counting: those of place p are
    // members[start[p]] to members[start[p + 1] - 1], in their order.
    // (One pass on one core: counting in parts takes longer, with a count of
    // every place for each part.)
    std::vector<std::size_t> start(places + 1, 0), members(corners);
    for (std::uint32_t vertex : triangles) ++start[weld[vertex] + 1];
    for (std::size_t p = 0; p < places; ++p) start[p + 1] += start[p];
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t c = 0; c < corners; ++c) members[next[weld[triangles[c]]]++] = c;
    }
    report(kGatherDone);

    const double radians = creaseDegrees * std::acos(-1.0) / 180;
    const float halfLimit = float(std::cos(radians / 2)), limit = float(std::cos(radians));
    std::vector<Point3> normals(corners);
    InParts(places, kItemsPerPart, [&](std::size_t first, std::size_t last, std::size_t) {
        for (std::size_t p = first; p < last; ++p)
            SmoothPlace(&members[start[p]], &members[start[p + 1]], faceNormals, angles, halfLimit, limit, normals);
    });
    report(1);
    return normals;
}
