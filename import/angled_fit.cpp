#include "angled_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "in_parts.h"
#include "block_passes.h"

// In the turned model's own units, an axis of the picture (x or y) sees a
// point at u across and z toward the eye. With the eye at h on the z axis
// and the picture's centre at c across, the point shows at (u - c) / (h - z)
// of the square's normalized coordinates: it lies within extent E of both
// sides when u + E z <= c + E h and -u + E z <= E h - c. So the farthest
// reaches high(E) = max(u + E z) and low(E) = max(-u + E z) of all points
// frame them exactly: touching +-E, the eye is at (high + low) / (2E) and
// the centre at (high - low) / 2. The fit scales by kModelDistance over the
// eye's distance from the depth that goes to the model's origin.

namespace {

constexpr double kPi = 3.14159265358979323846;
// The looser side's extents are centred to within this, in the square's
// normalized coordinates; each pass that gets them closer adds the points
// that reach farthest, and after this many the last centre stands.
constexpr double kCentringTolerance = 1e-7;
constexpr int kMostCentringPasses = 6;

// A turn as rows of a matrix.
struct Rotation {
    double m[3][3];
    void Apply(const double in[3], double out[3]) const {
        for (int r = 0; r < 3; ++r) out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
    }
    void ApplyBack(const double in[3], double out[3]) const {  // the inverse turn: by the transpose
        for (int r = 0; r < 3; ++r) out[r] = m[0][r] * in[0] + m[1][r] * in[1] + m[2][r] * in[2];
    }
};

// Rotations as glRotatef makes them: right-handed, in degrees.
Rotation Pitch(double degrees) {
    const double a = std::fmod(degrees, 360.0) * kPi / 180, c = std::cos(a), s = std::sin(a);
    return Rotation{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
Rotation Yawed(const Rotation& inner, double degrees) {  // about y, after inner
    const double a = std::fmod(degrees, 360.0) * kPi / 180, c = std::cos(a), s = std::sin(a);
    const double (&m)[3][3] = inner.m;
    Rotation turned{};
    for (int k = 0; k < 3; ++k) {
        turned.m[0][k] = c * m[0][k] + s * m[2][k];
        turned.m[1][k] = m[1][k];
        turned.m[2][k] = -s * m[0][k] + c * m[2][k];
    }
    return turned;
}

struct Side {
    double u = 0, z = 0;
};

// The farthest reaches of points beyond the lines of one slope, and the
// points that reach them.
struct Reach {
    double slope = 0;
    double high = -HUGE_VAL, low = -HUGE_VAL;
    Side highAt, lowAt;
    void Take(Side p) {
        const double h = p.u + slope * p.z, l = -p.u + slope * p.z;
        if (h > high) high = h, highAt = p;
        if (l > low) low = l, lowAt = p;
    }
    void Take(const Reach& other) {
        if (other.high > high) high = other.high, highAt = other.highAt;
        if (other.low > low) low = other.low, lowAt = other.lowAt;
    }
    double Eye() const { return (high + low) / (2 * slope); }
    double Width() const { return high + low; }  // across, at slope 0
    double Centre() const { return (high - low) / 2; }
};

// A point as the picture sees it: x and y across, z toward the eye.
struct Seen {
    double x, y, z;
};

// What one pass finds: the reaches of each axis at the slopes asked, and
// the range of z.
struct Finds {
    std::vector<Reach> x, y;
    double zLow = HUGE_VAL, zHigh = -HUGE_VAL;
    void Take(const Seen& p) {
        for (Reach& r : x) r.Take(Side{p.x, p.z});
        for (Reach& r : y) r.Take(Side{p.y, p.z});
        zLow = std::min(zLow, p.z), zHigh = std::max(zHigh, p.z);
    }
    void Take(const Finds& other) {
        for (std::size_t i = 0; i < x.size(); ++i) x[i].Take(other.x[i]);
        for (std::size_t i = 0; i < y.size(); ++i) y[i].Take(other.y[i]);
        zLow = std::min(zLow, other.zLow), zHigh = std::max(zHigh, other.zHigh);
    }
};

std::vector<Reach> At(const std::vector<double>& slopes) {
    std::vector<Reach> reaches;
    for (double slope : slopes) {
        reaches.emplace_back();
        reaches.back().slope = slope;
    }
    return reaches;
}

// One pass over the model's points as see shows them.
template <typename See>
Finds Pass(std::size_t count, const TriangleMaker& make, const See& see, const std::vector<double>& xSlopes,
           const std::vector<double>& ySlopes) {
    std::vector<Finds> parts(kMostParts, Finds{At(xSlopes), At(ySlopes)});
    VisitInParts(count, make, [&](const Triangle* block, std::size_t size, std::size_t part) {
        Finds& finds = parts[part];
        for (const Triangle* t = block; t != block + size; ++t)
            for (const Vertex& v : t->vertices) finds.Take(see(v.position));
    });
    Finds all{At(xSlopes), At(ySlopes)};
    for (const Finds& part : parts) all.Take(part);
    return all;
}

// The extent, at most target, at which the points span the eye distance h:
// the root of F(E) = high(E) + low(E) - 2 E h, which is convex and falls
// (every z lies short of h), by Newton's steps from 0, which stay at or
// below it. Points left out only lower F: the root found is then the
// true one's or short of it.
double ExtentFor(const std::vector<Side>& points, double h, double target) {
    double extent = 0;
    for (int step = 0; step < 100; ++step) {
        Reach reach;
        reach.slope = extent;
        for (Side p : points) reach.Take(p);
        const double f = reach.high + reach.low - 2 * extent * h;
        const double falls = reach.highAt.z + reach.lowAt.z - 2 * h;
        if (!(f > 0) || !(falls < 0)) break;
        const double next = std::min(target, extent - f / falls);
        if (!(next > extent)) break;
        extent = next;
    }
    return extent;
}

// One axis of the picture as the fit frames it.
struct Axis {
    double target = 0;        // its extent when it is the tighter side
    Reach atTarget;           // from the first pass
    bool symmetric = false;   // centred whatever the eye's distance (spin's x)
    double tightEye = 0;      // where the eye stands (on z) when the axis fills target
    double centre = 0;
    bool loose = false;
    std::vector<Side> found;  // the points that reached farthest so far
};

// The centres of both axes for the eye at h: exact for a tighter side, and
// for a looser one refined by passes that look at the extent where the
// points found so far span h, until its extents differ by less than the
// tolerance.
template <typename See>
void Centre(std::size_t count, const TriangleMaker& make, const See& see, double h, double zHigh, Axis* axes) {
    for (int a = 0; a < 2; ++a) {
        Axis& axis = axes[a];
        axis.loose = !axis.symmetric && axis.tightEye < h;
        axis.centre = axis.symmetric ? 0 : axis.atTarget.Centre();
    }
    const double tolerance = 2 * kCentringTolerance * (h - zHigh);
    for (int pass = 0; pass < kMostCentringPasses && (axes[0].loose || axes[1].loose); ++pass) {
        std::vector<double> slopes[2];
        for (int a = 0; a < 2; ++a)
            if (axes[a].loose) slopes[a] = {ExtentFor(axes[a].found, h, axes[a].target)};
        const Finds finds = Pass(count, make, see, slopes[0], slopes[1]);
        const std::vector<Reach>* reaches[2] = {&finds.x, &finds.y};
        for (int a = 0; a < 2; ++a) {
            if (!axes[a].loose) continue;
            const Reach& exact = reaches[a]->front();
            axes[a].centre = exact.Centre();
            axes[a].loose = exact.high + exact.low - 2 * exact.slope * h > tolerance;
            axes[a].found.insert(axes[a].found.end(), {exact.highAt, exact.lowAt});
        }
    }
}

// The eye where it frames both axes, or farther where the outline, its
// depth centre at the origin, would otherwise come nearer than
// kNearestOutline: the outline is the model enlarged about the origin, so
// the model stays there and fills less. (Its farthest point then lies
// short of 2 kModelDistance, well inside the frustum.)
double SeenEye(const Axis* axes, double zLow, double zHigh) {
    const double middle = (zLow + zHigh) / 2;
    // A point at z shows kModelDistance (eye - z) / (eye - middle) from the eye.
    const double nearest = (kModelDistance * zHigh - kNearestOutline * middle) / (kModelDistance - kNearestOutline);
    return std::max({axes[0].tightEye, axes[1].tightEye, nearest});
}

// The eye for a model that turns about the vertical through the origin,
// its points within radius of that axis: the axis stays kModelDistance from
// the eye, so only scaling down keeps the outline kNearestOutline from it.
double SpinEye(const Axis* axes, double radius) {
    return std::max({axes[0].tightEye, axes[1].tightEye, kModelDistance * radius / (kModelDistance - kNearestOutline)});
}

// The fit that puts centre (in the turned model's frame) at the origin with
// the eye at distance from it.
ViewFit Placed(const Rotation& turn, const double centre[3], double distance) {
    ViewFit fit;
    turn.ApplyBack(centre, fit.centre);
    fit.scale = kModelDistance / distance / double(kOutlineScale);
    return fit;
}

// The share of the view's width that a narrowed picture shows: a field of
// 50 degrees, a normal lens's, against the view's 90.
const double kNarrowedViewShare = std::tan(25 * kPi / 180);

// Narrows the view onto a model framed short of the margin, so that it
// reaches it: its extents seen from the eye, found exactly in one more
// pass, are what the narrowing widens.
template <typename See>
void Narrow(std::size_t count, const TriangleMaker& make, const See& see, const Rotation& turn,
            const Framing& framing, double eye, const Axis* axes, ViewFit& fit) {
    double reach[kMostParts][2] = {};
    VisitInParts(count, make, [&](const Triangle* block, std::size_t size, std::size_t part) {
        for (const Triangle* t = block; t != block + size; ++t)
            for (const Vertex& v : t->vertices) {
                const Seen p = see(v.position);
                const double across[2] = {p.x, p.y};
                for (int a = 0; a < 2; ++a)
                    reach[part][a] = std::max(reach[part][a], std::abs(across[a] - axes[a].centre) / (eye - p.z));
            }
    });
    double width = 0, height = 0;
    for (const auto& part : reach) width = std::max(width, part[0]), height = std::max(height, part[1]);
    const double filled = std::max(width / framing.halfWidth, height / framing.halfHeight);
    if (!(filled > 0) || filled >= 1 - kFrameMargin) return;
    fit.narrowed = (1 - kFrameMargin) / filled;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) fit.view[r][c] = turn.m[r][c];
}

// All points coincide: nothing to scale.
ViewFit NoSize() { return ViewFit{{0, 0, 0}, 0}; }

// The first pass looks at slopes from 0 to the target: where the looser
// side's extent will lie, the points found then reach close to farthest.
constexpr int kFirstSlopes = 5;

std::vector<double> FirstSlopes(double halfExtent) {
    const double target = (1 - kFrameMargin) * halfExtent;
    std::vector<double> slopes;
    for (int i = 0; i < kFirstSlopes; ++i) slopes.push_back(target * i / (kFirstSlopes - 1));
    return slopes;
}

Axis AxisOf(const std::vector<Reach>& reaches) {
    Axis axis;
    axis.atTarget = reaches.back();
    axis.target = axis.atTarget.slope;
    axis.tightEye = axis.atTarget.Eye();
    for (const Reach& reach : reaches) axis.found.insert(axis.found.end(), {reach.highAt, reach.lowAt});
    return axis;
}

}  // namespace

ViewFit FitSeen(std::size_t count, const TriangleMaker& make, const Framing& framing) {
    const Rotation turn = Yawed(Pitch(framing.pitchDegrees), framing.yawDegrees);
    const auto see = [&](const Vector4& p) {
        const double in[3] = {p.x, p.y, p.z};
        double out[3];
        turn.Apply(in, out);
        return Seen{out[0], out[1], out[2]};
    };
    // Narrowed, the model is framed in the middle of the view as a normal
    // lens frames it, then widened to the picture.
    const double share = framing.narrowView ? kNarrowedViewShare : 1;
    const Finds first =
        Pass(count, make, see, FirstSlopes(share * framing.halfWidth), FirstSlopes(share * framing.halfHeight));
    Axis axes[2] = {AxisOf(first.x), AxisOf(first.y)};
    if (first.zLow == first.zHigh && first.x[0].Width() == 0 && first.y[0].Width() == 0) return NoSize();
    const double eye = SeenEye(axes, first.zLow, first.zHigh);
    Centre(count, make, see, eye, first.zHigh, axes);
    const double middle = (first.zLow + first.zHigh) / 2;
    const double centre[3] = {axes[0].centre, axes[1].centre, middle};
    ViewFit fit = Placed(turn, centre, eye - middle);
    if (framing.narrowView) Narrow(count, make, see, turn, framing, eye, axes, fit);
    return fit;
}

ViewFit FitSpin(std::size_t count, const TriangleMaker& make, const Framing& framing) {
    const Rotation turn = Pitch(framing.pitchDegrees);
    const auto pitched = [&](const Vector4& p) {
        const double in[3] = {p.x, p.y, p.z};
        double out[3];
        turn.Apply(in, out);
        return Seen{out[0], out[1], out[2]};
    };
    const Finds box = Pass(count, make, pitched, {0}, {});
    const double axisX = box.x[0].Centre(), axisZ = (box.zLow + box.zHigh) / 2;
    // Every yaw shows a point at its height y anywhere on the circle of its
    // distance r from the vertical axis: nearest the eye, at z = r, it shows
    // farthest up or down; across, the circle of the farthest r bounds all.
    const auto swept = [&](const Vector4& p) {
        const Seen q = pitched(p);
        const double r = std::hypot(q.x - axisX, q.z - axisZ);
        return Seen{r, q.y, r};
    };
    const Finds first = Pass(count, make, swept, {}, FirstSlopes(framing.halfHeight));
    const double radius = first.zHigh, x = (1 - kFrameMargin) * framing.halfWidth;
    Axis axes[2] = {Axis(), AxisOf(first.y)};
    axes[0].target = x;
    axes[0].symmetric = true;
    axes[0].tightEye = radius * std::sqrt(1 + x * x) / x;  // the tangents from the eye to that circle
    if (radius == 0 && first.y[0].Width() == 0) return NoSize();
    const double eye = SpinEye(axes, radius);
    Centre(count, make, swept, eye, radius, axes);
    const double centre[3] = {axisX, axes[1].centre, axisZ};
    return Placed(turn, centre, eye);
}
