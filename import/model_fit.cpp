/*
 * Runs passes over a model made block by block, and derives from them the centre and scale that
 * Place applies. FitModel picks the fit: two modes go to the angled fits, the rest use FitToView's
 * bounding sphere, shrunk for narrow pictures. Passes split over threads keep a result for each
 * part and merge these afterwards, so they need no locks.
 */
#include "model_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "in_parts.h"
#include "block_passes.h"
#include "angled_fit.h"

namespace {

// Below this many triangles a pass takes less than starting threads costs.
constexpr std::size_t kTrianglesPerPart = 1 << 16;
// Made a block at a time into a buffer of each part's that stays in the cache.
constexpr std::size_t kTrianglesPerBlock = 4096;

// Starts inside out, so the first point sets both bounds, and merging the box of a part that saw
// no points changes nothing.
struct Box {
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    void Take(const Box& other) {
        for (int i = 0; i < 3; ++i) low[i] = std::min(low[i], other.low[i]), high[i] = std::max(high[i], other.high[i]);
    }
};

// The turn fit's scale for a picture whose narrower half extent is narrower
// (of the square's 1): its bounding sphere's outline then spans the same
// share of that side as it spans of a square picture; exactly 1 for a
// square.
double TurnShare(double narrower) {
    // The tangent of the angle between the view's axis and the sphere's outline: a sphere's
    // outline is where sight lines touch it, hence the root rather than plain radius over
    // distance.
    const double square = kFitOutlineRadius / std::sqrt(double(kModelDistance) * kModelDistance -
                                                        kFitOutlineRadius * kFitOutlineRadius);
    const double seen = narrower * square;
    // The sine of that angle is radius over distance, so the scale is the ratio of the wanted sine
    // to the square picture's. With square 0.75 and narrower 0.5, seen is 0.375 and the result
    // about 0.585: more than 0.5, as perspective is not linear in the radius.
    return narrower * std::sqrt(1 + square * square) / std::sqrt(1 + seen * seen);
}

}  // namespace

void VisitInParts(std::size_t count, const TriangleMaker& make,
                  const std::function<void(const Triangle* block, std::size_t size, std::size_t part)>& visit) {
    InParts(count, kTrianglesPerPart, [&](std::size_t first, std::size_t last, std::size_t part) {
        // One buffer for each part, reused for its blocks: 10000 triangles come as 4096, 4096 and
        // 1808.
        std::vector<Triangle> block(std::min(kTrianglesPerBlock, last - first));
        for (std::size_t at = first; at < last; at += block.size()) {
            const std::size_t size = std::min(block.size(), last - at);
            make(at, size, block.data());
            visit(block.data(), size, part);
        }
    });
}

void VisitInBlocks(std::size_t count, const TriangleMaker& make,
                   const std::function<void(const Triangle* block, std::size_t size)>& visit) {
    VisitInParts(count, make, [&](const Triangle* block, std::size_t size, std::size_t) { visit(block, size); });
}

void MakeSideBySide(std::size_t count, const TriangleMaker& make, Triangle* out) {
    InParts(count, kTrianglesPerPart / 4, [&](std::size_t first, std::size_t last, std::size_t) {
        // Parts write to separate stretches of out, straight into place without a block buffer.
        make(first, last - first, out + first);
    });
}

ViewFit FitToView(std::size_t count, const TriangleMaker& make) {
    Box boxes[kMostParts];
    VisitInParts(count, make, [&](const Triangle* block, std::size_t size, std::size_t part) {
        // The part's own box, which no other thread touches.
        Box& box = boxes[part];
        for (const Triangle* t = block; t != block + size; ++t)
            for (const Vertex& v : t->vertices) {
                const double p[3] = {v.position.x, v.position.y, v.position.z};
                for (int i = 0; i < 3; ++i) box.low[i] = std::min(box.low[i], p[i]), box.high[i] = std::max(box.high[i], p[i]);
            }
    });
    Box box;
    // Slots of parts that were not used still hold the inside-out box and have no effect.
    for (const Box& part : boxes) box.Take(part);
    ViewFit fit;
    // The centre must be final before the next pass, which measures distances from it.
    for (int i = 0; i < 3; ++i) fit.centre[i] = (box.low[i] + box.high[i]) / 2;
    // The square root, which keeps the order of distances, is taken once.
    double farthest2[kMostParts] = {};
    VisitInParts(count, make, [&](const Triangle* block, std::size_t size, std::size_t part) {
        for (const Triangle* t = block; t != block + size; ++t)
            for (const Vertex& v : t->vertices) {
                const double dx = v.position.x - fit.centre[0], dy = v.position.y - fit.centre[1],
                             dz = v.position.z - fit.centre[2];
                farthest2[part] = std::max(farthest2[part], dx * dx + dy * dy + dz * dz);
            }
    });
    // Unused slots stay 0 and cannot win.
    const double farthest = std::sqrt(*std::max_element(farthest2, farthest2 + kMostParts));
    // With all points at the centre there is no size to divide by; scale 0 then puts the model at
    // the origin.
    fit.scale = farthest > 0 ? kFitOutlineRadius / (kOutlineScale * farthest) : 0;
    return fit;
}

ViewFit FitModel(std::size_t count, const TriangleMaker& make, const Framing& framing) {
    if (framing.mode == FitMode::kSeen) return FitSeen(count, make, framing);
    if (framing.mode == FitMode::kSpin) return FitSpin(count, make, framing);
    ViewFit fit = FitToView(count, make);
    // Only the scale shrinks; the centre stays, so the model still turns about the middle of its
    // box.
    fit.scale *= TurnShare(std::min(framing.halfWidth, framing.halfHeight));
    return fit;
}

void Place(const ViewFit& fit, Triangle* triangles, std::size_t count) {
    const double(&m)[3][3] = fit.view;
    for (Triangle* t = triangles; t != triangles + count; ++t)
        for (Vertex& v : t->vertices) {
            double p[3] = {(v.position.x - fit.centre[0]) * fit.scale, (v.position.y - fit.centre[1]) * fit.scale,
                           (v.position.z - fit.centre[2]) * fit.scale};
            // Exactly 1 is the default, so an ordinary fit skips the turn there and back and its
            // rounding.
            if (fit.narrowed != 1) {
                double seen[3];
                // Into view axes, where x and y lie across the view and z is depth.
                for (int r = 0; r < 3; ++r) seen[r] = m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2];
                // Depth is left alone: with an unturned view and narrowed 2, (1, 2, 3) becomes (2,
                // 4, 3).
                seen[0] *= fit.narrowed, seen[1] *= fit.narrowed;
                // Turns back with the transpose, which is the inverse only because view is a
                // rotation.
                for (int r = 0; r < 3; ++r) p[r] = m[0][r] * seen[0] + m[1][r] * seen[1] + m[2][r] * seen[2];
            }
            // Rounded to float only here, after the centre is subtracted, so a model far from its
            // file's origin loses no more precision on the way.
            v.position.x = float(p[0]);
            v.position.y = float(p[1]);
            v.position.z = float(p[2]);
        }
}
