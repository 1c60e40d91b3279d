/*
 * Describes a mesh file in a limited child process and hands the figures back in one Answer frame.
 * The child reads the records and measures them; the parent takes the answer only when the first
 * frame has the right kind and size, then asks Finish whether the child ended well. A child that
 * runs out of memory sends nothing, so the failure comes from Finish.
 */
#include <cstring>
#include <list>
#include <new>

#include "isolated_child.h"
#include "isolated_import.h"
#include "mesh_description.h"
#include "mesh_file.h"
#include "model_options.h"

namespace {

struct Answer {
    std::int32_t count;
    std::int32_t complete;
    MeshInfo info;
};

// A description is quick: it shows no progress.
class NoProgress final : public ChildProgress {
public:
    void Show(const std::string&, double) override {}
    void Tick() override {}
};

}  // namespace

std::vector<const MshOption*> DescriptionOptions() { return LimitOptions(); }

Result<MeshFileDescription> DescribeMeshFile(const std::string& path, const ImportLimits& limits) {
    IsolatedChild child({limits.seconds, limits.memoryMiB}, [&](ParentChannel& parent) {
        Answer answer{};
        {
            std::list<Triangle> triangles;
            // A file cut short still gets an answer: complete is 0, and info describes the
            // triangles that the read left in the list.
            answer.complete = bool(ReadMeshFile(path.c_str(), triangles, answer.count));
            // Out of memory: the parent hears no answer, and names the limit.
            if (!answer.complete && MeshFileHoldsItsRecords(path, answer.count)) return false;
            answer.info = DescribeMesh(triangles);
        }
        return parent.Send(FrameKind::kAnswer, &answer, sizeof answer);
    });
    MeshFileDescription description;
    NoProgress noProgress;
    Frame frame;
    const bool answered =
        child.Next(frame, noProgress) && frame.kind == FrameKind::kAnswer && frame.bytes.size() == sizeof(Answer);
    if (answered) {
        Answer answer;
        std::memcpy(&answer, frame.bytes.data(), sizeof answer);
        description.count = answer.count;
        description.complete = answer.complete != 0;
        description.info = answer.info;
    }
    const Status ended = child.Finish(answered);
    if (!ended) return Failure{ended.reason()};
    return description;
}
