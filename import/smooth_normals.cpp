#include "smooth_normals.h"

#include <meshoptimizer.h>

#include <cmath>

namespace {

struct Vec {
    double x, y, z;
};

Vec Minus(const Point3& a, const Point3& b) { return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z}; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void AddScaled(Point3& sum, float weight, const Point3& n) {
    sum.x += weight * n.x;
    sum.y += weight * n.y;
    sum.z += weight * n.z;
}

// Of unit length, or left as it is when it has no length.
Point3 Normalised(const Point3& v) {
    const double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    if (!(length > 0)) return v;
    return {float(v.x / length), float(v.y / length), float(v.z / length)};
}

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

// Tells progress the fraction done. Measured on a sphere of a million
// triangles, the weld takes about half the time, the sums two fifths.
constexpr double kWeldShare = 0.5, kSumShare = 0.4;

class Progress {
public:
    Progress(const std::function<void(double)>& sink, std::size_t corners) : sink_(sink), corners_(corners) {}
    void At(double fraction) const {
        if (sink_) sink_(fraction);
    }
    // Every so many corners done of a part that starts at first.
    void Every(std::size_t done, double first, double share) const {
        if (done % kStep == 0) At(first + share * double(done) / double(corners_));
    }

private:
    static constexpr std::size_t kStep = 3 << 16;
    const std::function<void(double)>& sink_;
    std::size_t corners_;
};

// Each corner's place: corners at exactly the same position share one.
// Welded by their bits, so adding 0 first makes -0 the 0 it equals.
std::vector<unsigned> Weld(std::vector<Point3>& positions, std::size_t& places) {
    for (Point3& p : positions) p = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
    std::vector<unsigned> weld(positions.size());
    places = meshopt_generateVertexRemap(weld.data(), nullptr, positions.size(), positions.data(), positions.size(),
                                         sizeof(Point3));
    return weld;
}

// The corners at the places marked apart, gathered by counting: those of
// place p are members[start[p]] to members[start[p + 1] - 1], with the
// angles of their faces there.
struct Gathered {
    std::vector<std::size_t> start, members;
    std::vector<float> weights;
};

Gathered GatherApart(const std::vector<Point3>& positions, const std::vector<std::uint32_t>& triangles,
                     const std::vector<unsigned>& weld, const std::vector<std::uint8_t>& apart) {
    Gathered gathered;
    std::vector<std::size_t>& start = gathered.start;
    start.assign(apart.size() + 1, 0);
    for (std::uint32_t vertex : triangles)
        if (apart[weld[vertex]]) ++start[weld[vertex] + 1];
    for (std::size_t p = 0; p < apart.size(); ++p) start[p + 1] += start[p];
    gathered.members.resize(start.back());
    gathered.weights.resize(start.back());
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t c = 0; c < triangles.size(); ++c) {
        const unsigned place = weld[triangles[c]];
        if (!apart[place]) continue;
        gathered.members[next[place]] = c;
        gathered.weights[next[place]++] = FaceOf(positions.data(), &triangles[c - c % 3]).angles[c % 3];
    }
    return gathered;
}

// At each place apart, each corner's normal from its faces pair by pair.
void SumPairwise(const Gathered& gathered, const std::vector<Point3>& faceNormals, float limit,
                 std::vector<Point3>& normals) {
    for (std::size_t p = 0; p + 1 < gathered.start.size(); ++p) {
        const std::size_t first = gathered.start[p], end = gathered.start[p + 1];
        for (std::size_t i = first; i < end; ++i) {
            const Point3& own = faceNormals[gathered.members[i] / 3];
            Point3 sum{0, 0, 0};
            for (std::size_t j = first; j < end; ++j) {
                const Point3& other = faceNormals[gathered.members[j] / 3];
                // Its own face counts even where rounding puts it past a limit of 0 degrees.
                if (j == i || Dot(own, other) >= limit) AddScaled(sum, gathered.weights[j], other);
            }
            normals[gathered.members[i]] = Normalised(sum);
        }
    }
}

}  // namespace

bool HasArea(const Point3& a, const Point3& b, const Point3& c) {
    const Vec n = Cross(Minus(b, a), Minus(c, a));
    return n.x != 0 || n.y != 0 || n.z != 0;
}

std::vector<Point3> SmoothNormals(std::vector<Point3> positions, const std::vector<std::uint32_t>& triangles,
                                  double creaseDegrees, const std::function<void(double fraction)>& progress,
                                  std::vector<unsigned>* placeOf) {
    const std::size_t corners = triangles.size();
    const Progress report(progress, corners);
    report.At(0);
    std::size_t places = 0;
    std::vector<unsigned> weld = Weld(positions, places);
    report.At(kWeldShare);

    // Every face's normal, and at each place the sum over all its faces.
    std::vector<Point3> faceNormals(corners / 3);
    std::vector<Point3> mean(places, Point3{0, 0, 0});
    for (std::size_t c = 0; c < corners; c += 3) {
        const Face face = FaceOf(positions.data(), &triangles[c]);
        faceNormals[c / 3] = face.normal;
        for (int k = 0; k < 3; ++k) AddScaled(mean[weld[triangles[c + k]]], face.angles[k], face.normal);
        report.Every(c, kWeldShare, kSumShare);
    }
    for (Point3& m : mean) m = Normalised(m);

    // Where every face normal lies within half the crease angle of the mean,
    // any two lie within the whole angle of each other: every corner there
    // takes the whole sum. The other places are apart.
    const double radians = creaseDegrees * std::acos(-1.0) / 180;
    const float halfLimit = float(std::cos(radians / 2)), limit = float(std::cos(radians));
    std::vector<std::uint8_t> apart(places, 0);
    for (std::size_t c = 0; c < corners; ++c) {
        const unsigned place = weld[triangles[c]];
        if (!(Dot(faceNormals[c / 3], mean[place]) >= halfLimit)) apart[place] = 1;
    }

    std::vector<Point3> normals(corners);
    for (std::size_t c = 0; c < corners; ++c) {
        const unsigned place = weld[triangles[c]];
        if (!apart[place]) normals[c] = mean[place];
        report.Every(c, kWeldShare + kSumShare, 1 - kWeldShare - kSumShare);
    }
    SumPairwise(GatherApart(positions, triangles, weld, apart), faceNormals, limit, normals);
    if (placeOf) *placeOf = std::move(weld);
    report.At(1);
    return normals;
}
