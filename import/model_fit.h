// Placing an imported model where the viewer shows it whole.
#pragma once

#include <cstddef>
#include <functional>

#include "triangle.h"
#include "view_geometry.h"

// The farthest point of the fitted model's outline (the model enlarged by
// kOutlineScale) lies this far from the origin: a tenth short of the near
// plane, so it stays whole at every turn (seen from kModelDistance it spans
// 37 of the view's 45 degrees).
constexpr double kFitOutlineRadius = 0.9 * (kModelDistance - kNearPlane);

// Makes triangles first to first + count - 1 of a model into out; may be
// called from several threads at once.
using TriangleMaker = std::function<void(std::size_t first, std::size_t count, Triangle* out)>;

// Calls visit on all count triangles that make gives, a block at a time,
// blocks side by side on the machine's cores: visit too must be safe to call
// from several threads at once.
void VisitInBlocks(std::size_t count, const TriangleMaker& make,
                   const std::function<void(const Triangle* block, std::size_t size)>& visit);

// Makes all count triangles that make gives into out, parts of them side by
// side on the machine's cores.
void MakeSideBySide(std::size_t count, const TriangleMaker& make, Triangle* out);

// Where the fit puts a model: each position p goes to (p - centre) * scale.
struct ViewFit {
    double centre[3] = {0, 0, 0};
    double scale = 1;
};

// The fit of the count triangles that make gives: the centre of their
// bounding box to the origin, scaled by kFitOutlineRadius / (kOutlineScale r),
// r the distance of their farthest point from that centre. Its scale is 0
// when all points coincide.
ViewFit FitToView(std::size_t count, const TriangleMaker& make);

// How a fit frames a model in the view (DisplayFrame's: the model turned by
// pitch about x, then by yaw about the vertical, kModelDistance ahead of the
// eye), by the views its outline stays whole in:
enum class FitMode {
    kSeen,  // the framing's yaw and pitch, filling the picture a margin short, centred
    kSpin,  // at every yaw at the framing's pitch, centred: a turntable's frames
    kTurn,  // at every orientation (FitToView)
    kNone,  // not at all: the file's coordinates
};

// kSeen's and kSpin's outline stops this share of the picture's half extent
// short of its edges on the tighter side.
constexpr double kFrameMargin = 0.05;

// kSeen's and kSpin's outline stays this far from the eye: its nearest
// point a tenth beyond the near plane, its farthest a tenth short of the far
// plane.
constexpr double kNearestOutline = 1.1 * kNearPlane;
constexpr double kFarthestOutline = 0.9 * kFarPlane;

struct Framing {
    FitMode mode = FitMode::kTurn;
    double yawDegrees = 0, pitchDegrees = 0;
    // The picture's half extents in the normalized coordinates of the
    // square drawing area that holds it (-1 to 1 both ways): the larger is 1.
    double halfWidth = 1, halfHeight = 1;
};

// The fit of the count triangles that make gives as framing asks (not
// kNone): kTurn is FitToView, scaled down for a picture narrower than its
// square so that the bounding sphere's outline spans the same share of its
// narrower side; kSeen and kSpin fit the outline exactly under the view's
// perspective. kSeen puts the centre of the turned model's depth at the
// origin, or farther (larger, the same picture) where the outline would come
// nearer than kNearestOutline; it scales down only where a model too deep
// would then reach past kFarthestOutline. kSpin turns about the vertical
// through the origin, so it scales down where filling the picture would
// bring the outline nearer than kNearestOutline. Its scale is 0 when all
// points coincide. A few passes over the triangles.
ViewFit FitModel(std::size_t count, const TriangleMaker& make, const Framing& framing);

// Moves and scales the positions of count triangles as fit says; normals
// are left as they are (the scale is uniform).
void Place(const ViewFit& fit, Triangle* triangles, std::size_t count);
