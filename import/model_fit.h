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

// Where the fit puts a model: each position p goes to (p - centre) * scale,
// then, when narrowed is above 1, across the view (turned by view, a
// rotation's rows) narrowed times wider and taller, its depth as it was.
struct ViewFit {
    double centre[3] = {0, 0, 0};
    double scale = 1;
    double narrowed = 1;
    double view[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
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
// point a tenth beyond the near plane.
constexpr double kNearestOutline = 1.1 * kNearPlane;

struct Framing {
    FitMode mode = FitMode::kTurn;
    double yawDegrees = 0, pitchDegrees = 0;
    // The picture's half extents in the normalized coordinates of the
    // square drawing area that holds it (-1 to 1 both ways): the larger is 1.
    double halfWidth = 1, halfHeight = 1;
    // kSeen for one picture at these angles, never turned: the model framed
    // as a normal lens frames it, and the view narrowed onto it.
    bool narrowView = false;
};

// The fit of the count triangles that make gives as framing asks (not
// kNone): kTurn is FitToView, scaled down for a picture narrower than its
// square so that the bounding sphere's outline spans the same share of its
// narrower side; kSeen and kSpin fit the outline exactly under the view's
// perspective. kSeen puts the centre of the turned model's depth at the
// origin, about which the outline is enlarged, and scales down where filling
// the picture would bring the outline nearer than kNearestOutline. With
// narrowView it frames the model in the view's middle 50 degrees (a normal
// lens's field, against the view's 90, whose wide angle would distort a
// model filling it) and stretches the model across the view until it
// reaches the margin: the picture is the middle of a larger one of the
// viewer's (the normals, which the shading reads, are the model's own). kSpin turns about
// the vertical through the origin, so it scales down where filling the
// picture would bring the outline nearer than kNearestOutline. Its scale is
// 0 when all points coincide. A few passes over the triangles.
ViewFit FitModel(std::size_t count, const TriangleMaker& make, const Framing& framing);

// Moves and scales (and narrows onto) the positions of count triangles as
// fit says; normals are left as they are: the scale is uniform, and a
// narrowed view is a picture of the model as it is.
void Place(const ViewFit& fit, Triangle* triangles, std::size_t count);
