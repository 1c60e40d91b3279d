/*
 * Builds a placed model from meshes that are already in memory. PlaceParts checks each part, views
 * its arrays through raw pointers, takes its triangles and frees its corners; once every part is
 * through, missing normals are made and PlaceMeshes gets the result. The views point into the
 * shared vector of parts, so that vector must not grow, nor its positions change, while the model
 * lives.
 */
#include "model_parts.h"

#include <memory>
#include <string>

#include "crease_angle.h"
#include "mesh_triangles.h"

namespace {

static_assert(sizeof(Point3) == 3 * sizeof(float), "a Point3 is x, y, z floats");

// Null stands for an empty array, since front() of an empty vector is undefined; PlaceParts tests
// the normals' pointer for it.
const float* FloatsOf(const std::vector<Point3>& points) { return points.empty() ? nullptr : &points.front().x; }

// The part's own checks, before any of it is taken.
Status CheckPart(const ModelPart& part) {
    if (!part.normals.empty() && part.normals.size() != part.positions.size())
        return Failure{"a mesh has " + std::to_string(part.normals.size()) + " normals for its " +
                       std::to_string(part.positions.size()) + " vertices"};
    if (part.corners.size() % 3 != 0)
        return Failure{"a mesh has " + std::to_string(part.corners.size()) +
                       " corners, which are not three for each triangle"};
    return {};
}

}  // namespace

Result<PlacedModel> PlaceParts(std::vector<ModelPart> parts, UpAxis up,
                               const std::function<void(double fraction)>& progress) {
    // The views point into the parts, which the model keeps.
    const auto kept = std::make_shared<std::vector<ModelPart>>(std::move(parts));
    // Index m means the same mesh in views, taken and placements, so each part adds exactly one
    // entry to each.
    std::vector<MeshView> views;
    std::vector<MeshTriangles> taken(kept->size());
    std::vector<MeshPlacement> placements;
    const Transform turn = UpTransform(up);
    for (std::size_t m = 0; m < kept->size(); ++m) {
        ModelPart& part = (*kept)[m];
        const Status checked = CheckPart(part);
        if (!checked) return Failure{checked.reason()};
        MeshView view{FloatsOf(part.positions), FloatsOf(part.normals), part.positions.size()};
        if (view.normals && !NormalsUsable(view)) {
            // Swapping with an empty vector gives the memory back, where clear() would keep it.
            // The view's pointer then dangles, so it is set to null at once.
            std::vector<Point3>().swap(part.normals);
            view.normals = nullptr;
        }
        taken[m].corners.reserve(part.corners.size());
        for (std::size_t c = 0; c < part.corners.size(); c += 3) {
            const Status triangle = TakeTriangle(view, &part.corners[c], taken[m]);
            if (!triangle) return Failure{triangle.reason()};
        }
        std::vector<std::uint32_t>().swap(part.corners);  // taken: not held twice
        views.push_back(view);
        // The turn is the parent: the part's own transform acts first, then the result is turned.
        placements.push_back(MeshPlacement{m, Times(turn, part.transform)});
    }
    MakeSmoothNormals(views, taken, kCreaseAngleDegrees, progress);
    return PlaceMeshes(kept, views, std::move(taken), placements);
}
