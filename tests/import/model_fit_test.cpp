// The fits that frame a model, held against the view's own geometry: the
// fitted outline (the mesh enlarged kOutlineScale about its origin) turned
// as DisplayFrame turns it, kModelDistance ahead of the eye, projected onto
// the frustum's +-1 at the near plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "model_fit.h"
#include "view_geometry.h"

namespace {

const double kPi = std::acos(-1.0);

struct Point {
    double x, y, z;
};

// v turned by pitch about x, then by yaw about y (glRotatef's order in
// DisplayFrame), in degrees.
Point Turned(Point v, double yaw, double pitch) {
    const double p = pitch * kPi / 180, y = yaw * kPi / 180;
    const Point pitched{v.x, v.y * std::cos(p) - v.z * std::sin(p), v.y * std::sin(p) + v.z * std::cos(p)};
    return {pitched.x * std::cos(y) + pitched.z * std::sin(y), pitched.y,
            -pitched.x * std::sin(y) + pitched.z * std::cos(y)};
}

// Where the fitted outline shows, in the square's normalized coordinates.
struct Extents {
    double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
    double nearest = HUGE_VAL, farthest = 0;  // the eye's distances to the outline's points
    void Take(const Extents& e) {
        left = std::min(left, e.left), right = std::max(right, e.right);
        bottom = std::min(bottom, e.bottom), top = std::max(top, e.top);
        nearest = std::min(nearest, e.nearest), farthest = std::max(farthest, e.farthest);
    }
};

Extents Projected(const std::vector<Triangle>& placed, double yaw, double pitch) {
    Extents extents;
    for (const Triangle& t : placed)
        for (const Vertex& v : t.vertices) {
            const double s = kOutlineScale;
            Point eye = Turned({s * v.position.x, s * v.position.y, s * v.position.z}, yaw, pitch);
            eye.z -= kModelDistance;
            const double x = eye.x / -eye.z, y = eye.y / -eye.z;
            extents.left = std::min(extents.left, x), extents.right = std::max(extents.right, x);
            extents.bottom = std::min(extents.bottom, y), extents.top = std::max(extents.top, y);
            extents.nearest = std::min(extents.nearest, -eye.z), extents.farthest = std::max(extents.farthest, -eye.z);
        }
    return extents;
}

Triangle Made(Point a, Point b, Point c) {
    Triangle t;
    const Point corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
        t.vertices[i].position = Vector4{float(corners[i].x), float(corners[i].y), float(corners[i].z), 1};
    return t;
}

// A lumpy, lopsided blob far from the origin, in more triangles than one
// part of a pass takes: no symmetry for a fit to lean on.
std::vector<Triangle> Blob(int n = 150000) {
    std::vector<Triangle> triangles;
    std::vector<Point> points;
    for (int i = 0; i < n + 2; ++i) {
        const double z = 1 - 2.0 * i / (n + 1), r = std::sqrt(1 - z * z), a = i * 2.399963229728653;
        const double lump = 1 + 0.3 * std::sin(3 * a) * r + 0.4 * std::max(0.0, z) * z;
        points.push_back(
            {5 + 3 * lump * r * std::cos(a), -2 + lump * r * std::sin(a) + 0.5 * z * z, 7 + 1.5 * lump * z});
    }
    for (int i = 0; i < n; ++i) triangles.push_back(Made(points[i], points[i + 1], points[i + 2]));
    return triangles;
}

// The six faces of a box from low to high.
std::vector<Triangle> Box(Point low, Point high) {
    std::vector<Triangle> triangles;
    auto at = [&](int corner) {
        return Point{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z};
    };
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        triangles.push_back(Made(at(f[0]), at(f[1]), at(f[2])));
        triangles.push_back(Made(at(f[0]), at(f[2]), at(f[3])));
    }
    return triangles;
}

struct Fitted {
    std::vector<Triangle> placed;
    ViewFit fit;
    int passes = 0;  // whole passes over the triangles
};

Fitted Fit(const std::vector<Triangle>& model, const Framing& framing) {
    std::atomic<std::size_t> made{0};  // the passes run side by side
    const TriangleMaker make = [&](std::size_t first, std::size_t count, Triangle* out) {
        std::copy(model.begin() + first, model.begin() + first + count, out);
        made += count;
    };
    Fitted fitted;
    fitted.fit = FitModel(model.size(), make, framing);
    fitted.passes = int(made / model.size());
    fitted.placed = model;
    Place(fitted.fit, fitted.placed.data(), fitted.placed.size());
    return fitted;
}

struct FrameCase {
    double yaw, pitch, halfWidth, halfHeight;
};
// Angles all round, and pictures wider, taller and square.
const FrameCase kFrames[] = {
    {0, 0, 1, 1},      {30, 20, 1, 1},     {-45, 60, 1, 0.5}, {200, -30, 0.6, 1}, {90, 90, 1, 0.75},
    {135, -80, 1, 1},  {10, 5, 1, 0.5625}, {-170, 40, 0.3, 1}, {720, 0, 1, 1},
};

// The blob, a box and a thin plate, edge-on at some angles.
std::vector<std::vector<Triangle>> Models(int blobTriangles) {
    return {Blob(blobTriangles), Box({-1, -3, 2}, {4, 1, 3}), Box({0, 0, 0}, {10, 0.01f, 6})};
}

// Within the floats that the placed positions are.
constexpr double kClose = 2e-5;

// The outline is the mesh enlarged about its origin, so seen keeps the
// depth centre there: where filling the picture would bring the outline
// nearer than kNearestOutline, the model fills less instead.
TEST(ModelFit, SeenFillsThePictureToTheMarginOnItsTighterSideCentred) {
    int filledToTheMargin = 0;
    for (const std::vector<Triangle>& model : Models(150000))
        for (const FrameCase& frame : kFrames) {
            SCOPED_TRACE(testing::Message() << model.size() << " triangles, yaw " << frame.yaw << ", pitch "
                                            << frame.pitch << ", " << frame.halfWidth << " x " << frame.halfHeight);
            const Fitted fitted =
                Fit(model, {FitMode::kSeen, frame.yaw, frame.pitch, frame.halfWidth, frame.halfHeight});
            const Extents e = Projected(fitted.placed, frame.yaw, frame.pitch);
            EXPECT_NEAR(e.left + e.right, 0, kClose) << "centred across";
            EXPECT_NEAR(e.bottom + e.top, 0, kClose) << "centred up and down";
            const double filled = std::max(e.right / frame.halfWidth, e.top / frame.halfHeight);
            EXPECT_NEAR(e.nearest + e.farthest, 2 * kModelDistance, 1e-4) << "the depth centre at the origin";
            EXPECT_GE(e.nearest, kNearestOutline - kClose);
            if (e.nearest > kNearestOutline + 1e-4) {
                EXPECT_NEAR(filled, 1 - kFrameMargin, kClose) << "the tighter side at the margin";
                ++filledToTheMargin;
            } else {
                EXPECT_LE(filled, 1 - kFrameMargin + kClose) << "held back by the near plane";
            }
            EXPECT_LE(fitted.passes, 4) << "the centring passes end once centred";
        }
    EXPECT_GE(filledToTheMargin, 9) << "most cases fill their frame";
}

// One picture at its angles narrows the view onto the model instead: framed
// in the view's middle as a normal lens frames it, then stretched across
// the view (its depth as it was), it reaches the margin whatever its depth.
TEST(ModelFit, ANarrowedViewFillsThePictureToTheMarginOnItsTighterSideCentred) {
    for (const std::vector<Triangle>& model : Models(20000))
        for (const FrameCase& frame : kFrames) {
            SCOPED_TRACE(testing::Message() << model.size() << " triangles, yaw " << frame.yaw << ", pitch "
                                            << frame.pitch << ", " << frame.halfWidth << " x " << frame.halfHeight);
            Framing framing{FitMode::kSeen, frame.yaw, frame.pitch, frame.halfWidth, frame.halfHeight};
            framing.narrowView = true;
            const Fitted fitted = Fit(model, framing);
            const Extents e = Projected(fitted.placed, frame.yaw, frame.pitch);
            EXPECT_NEAR(e.left + e.right, 0, kClose) << "centred across";
            EXPECT_NEAR(e.bottom + e.top, 0, kClose) << "centred up and down";
            EXPECT_NEAR(std::max(e.right / frame.halfWidth, e.top / frame.halfHeight), 1 - kFrameMargin, kClose);
            EXPECT_NEAR(e.nearest + e.farthest, 2 * kModelDistance, 1e-4) << "the depth centre at the origin";
            EXPECT_GE(e.nearest, kNearestOutline - kClose);
            EXPECT_GT(fitted.fit.narrowed, 1);
        }
}

// The turntable's frames: the same fit at every yaw of one pitch.
TEST(ModelFit, SpinKeepsTheOutlineWholeAtEveryYawCentredAndFilled) {
    for (const std::vector<Triangle>& model : Models(6000))
        for (const FrameCase& frame : kFrames) {
            SCOPED_TRACE(testing::Message() << model.size() << " triangles, pitch " << frame.pitch << ", "
                                            << frame.halfWidth << " x " << frame.halfHeight);
            const Fitted fitted =
                Fit(model, {FitMode::kSpin, frame.yaw, frame.pitch, frame.halfWidth, frame.halfHeight});
            Extents all;
            for (int yaw = 0; yaw < 360; ++yaw) {
                const Extents e = Projected(fitted.placed, yaw, frame.pitch);
                EXPECT_LE(std::max(e.right, -e.left), (1 - kFrameMargin) * frame.halfWidth + kClose) << yaw;
                EXPECT_LE(std::max(e.top, -e.bottom), (1 - kFrameMargin) * frame.halfHeight + kClose) << yaw;
                EXPECT_GE(e.nearest, kNearestOutline - kClose) << yaw;
                all.Take(e);
            }
            // A degree apart, the frames miss the sweep's extremes by a little.
            constexpr double kBetweenFrames = 2e-3;
            EXPECT_NEAR(all.left + all.right, 0, kBetweenFrames);
            EXPECT_NEAR(all.bottom + all.top, 0, kBetweenFrames);
            // Filled to the margin, or scaled down to keep the outline off the near plane.
            const double filled = std::max(all.right / frame.halfWidth, all.top / frame.halfHeight);
            EXPECT_TRUE(std::fabs(filled - (1 - kFrameMargin)) < kBetweenFrames ||
                        (std::fabs(all.nearest - kNearestOutline) < kBetweenFrames && filled < 1 - kFrameMargin))
                << "filled " << filled << ", nearest " << all.nearest;
            EXPECT_LE(fitted.passes, 5) << "the centring passes end once centred";
        }
}

// Reaching the frame would bring a rod that points at the eye through the
// near plane: it is scaled down until its tip keeps the margin, centred.
// seen moves it away first, as far as its far end stays short of the far
// plane.
TEST(ModelFit, AFitThatWouldReachTheNearPlaneScalesDown) {
    const std::vector<Triangle> rod = Box({-0.1f, -0.1f, -5}, {0.1f, 0.1f, 5});
    for (FitMode mode : {FitMode::kSeen, FitMode::kSpin}) {
        SCOPED_TRACE(int(mode));
        const Fitted fitted = Fit(rod, {mode, 0, 0, 1, 1});
        const Extents e = Projected(fitted.placed, 0, 0);
        // spin keeps the corners off the near plane at every yaw: at this one
        // the tip's middle comes nearest, a little farther.
        EXPECT_NEAR(e.nearest, kNearestOutline, 1e-3);
        EXPECT_GE(e.nearest, kNearestOutline - kClose);
        if (mode == FitMode::kSeen) {
            EXPECT_NEAR(e.nearest + e.farthest, 2 * kModelDistance, 1e-4) << "the depth centre at the origin";
        }
        EXPECT_LT(e.right, 0.9 * (1 - kFrameMargin)) << "short of the frame";
        EXPECT_NEAR(e.left + e.right, 0, kClose);
        EXPECT_NEAR(e.bottom + e.top, 0, kClose);
    }
}

// turn is FitToView; a picture narrower than its square scales it so that
// the bounding sphere's outline spans the same share of the narrower side.
TEST(ModelFit, TurnIsTheWholeTurnsFitScaledForTheNarrowerSide) {
    const std::vector<Triangle> model = Blob();
    const TriangleMaker make = [&](std::size_t first, std::size_t count, Triangle* out) {
        std::copy(model.begin() + first, model.begin() + first + count, out);
    };
    const ViewFit whole = FitToView(model.size(), make);
    const ViewFit square = Fit(model, {FitMode::kTurn, 30, 40, 1, 1}).fit;
    EXPECT_EQ(square.scale, whole.scale);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(square.centre[i], whole.centre[i]);
    // The sphere of radius r at kModelDistance shows as a circle of
    // r / sqrt(d^2 - r^2): 0.75 of a square picture's half side.
    const auto shown = [](double r) { return r / std::sqrt(kModelDistance * kModelDistance - r * r); };
    const double radius = kFitOutlineRadius;
    EXPECT_NEAR(shown(radius), 0.75, 1e-12);
    for (const FrameCase& frame : {FrameCase{0, 0, 1, 0.5}, FrameCase{0, 0, 0.3, 1}}) {
        const ViewFit narrow = Fit(model, {FitMode::kTurn, 0, 0, frame.halfWidth, frame.halfHeight}).fit;
        EXPECT_NEAR(shown(radius * narrow.scale / whole.scale), 0.75 * std::min(frame.halfWidth, frame.halfHeight),
                    1e-12);
    }
}

TEST(ModelFit, AModelWithNoSizeHasNoScale) {
    const std::vector<Triangle> point(3, Made({1, 2, 3}, {1, 2, 3}, {1, 2, 3}));
    for (FitMode mode : {FitMode::kSeen, FitMode::kSpin, FitMode::kTurn})
        EXPECT_EQ(Fit(point, {mode, 20, 30, 1, 0.5}).fit.scale, 0) << int(mode);
}

}  // namespace
