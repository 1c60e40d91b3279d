// msh info FILE.msh: what a mesh file holds.
#include <cstdio>

#include "command_table.h"
#include "file_arguments.h"
#include "mesh_description.h"
#include "regular_file.h"
#include "report.h"

namespace {

Status TakeFiles(MshCommand& command) { return TakeFile(command.files, 0, "FILE", command.in); }

// Exits with 0 only for a complete mesh file. Each early return uses the comma operator: Report
// runs first, then 1 becomes the exit status.
int Run(const MshCommand& command) {
    const std::string& fileName = command.in;
    // Comes before DescribeMeshFile, so that what fails this check is never read as a mesh.
    const Status regular = CheckRegularFile(fileName);
    if (!regular) return Report(fileName, regular.reason()), 1;
    const Result<MeshFileDescription> described = DescribeMeshFile(fileName, command.limits);
    if (!described) return Report(fileName, described.reason()), 1;
    const MeshFileDescription& mesh = *described;
    // A load can only fail past the header when the header counted records.
    if (!mesh.complete && mesh.count <= 0) return Report(fileName, "is not a mesh file (no magic or no count)"), 1;
    const MeshInfo& info = mesh.info;
    // An incomplete file with a positive count is still described. The header's count and the
    // records really read stand on separate lines, so the user can see how far they differ.
    std::printf("header count: %d\n", mesh.count);
    std::printf("whole records read: %d\n", info.wholeRecords);
    // Without a whole record there are no positions to bound, so the bounds are not printed.
    if (info.wholeRecords > 0) {
        std::printf("bounding box: (%g, %g, %g) to (%g, %g, %g)\n", info.boundsMin.x, info.boundsMin.y,
                    info.boundsMin.z, info.boundsMax.x, info.boundsMax.y, info.boundsMax.z);
    } else {
        std::printf("bounding box: none\n");
    }
    std::printf("normals not of unit length: %d\n", info.normalsNotUnitLength);
    std::printf("normals not finite: %d\n", info.normalsNotFinite);
    // Empties the buffer before Report may run, so that the description is not left waiting behind
    // the complaint.
    std::fflush(stdout);
    if (!mesh.complete) return Report(fileName, "is not a complete mesh file"), 1;
    return 0;
}

}  // namespace

const CommandRow& InfoCommand() {
    // DescriptionOptions fills both the synopsis and the row, so the help lists the same options
    // that the parser accepts. Nothing is written, hence no check function.
    static const CommandRow row{"info", "FILE.msh" + Bracketed(DescriptionOptions()),
                                "describe a mesh file: header count, whole records, bounding box, odd normals",
                                DescriptionOptions(), {"FILE.msh"}, false, TakeFiles, nullptr, nullptr, Run};
    return row;
}
