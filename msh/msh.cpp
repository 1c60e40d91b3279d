// msh: makes, inspects and converts the data files that the viewer reads,
// and shows any model in the viewer.
#include "msh.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "bitmap_writer.h"
#include "command_line.h"
#include "cylinder_model.h"
#include "mesh_description.h"
#include "mesh_file.h"
#include "regular_file.h"
#include "report.h"
#include "shipped_ramp.h"
#if MSH_MODEL_COMMANDS
#include "model_commands.h"
#endif
#ifndef _WIN32
#include "temporary_files.h"
#endif

namespace {

int CannotWrite(const std::string& fileName) {
    Report(fileName, WithReason("cannot write it"));
    return 1;
}

int WriteCylinder(const std::string& fileName) {
    std::int32_t count = 0;
    errno = 0;
    return WriteMeshFile(fileName.c_str(), BuildCylinder(), count) ? 0 : CannotWrite(fileName);
}

int WriteRamp(const std::string& fileName) {
    errno = 0;
    return WriteBitmap24(fileName.c_str(), kShippedRampWidth, 1, ShippedRampRow()) ? 0 : CannotWrite(fileName);
}

int Describe(const std::string& fileName, const ImportLimits& limits) {
    const std::string notRegular = WhyNotARegularFile(fileName);
    if (!notRegular.empty()) return Report(fileName, notRegular), 1;
    const MeshFileDescription mesh = DescribeMeshFile(fileName, limits);
    if (!mesh.error.empty()) return Report(fileName, mesh.error), 1;
    // A load can only fail past the header when the header counted records.
    if (!mesh.complete && mesh.count <= 0) return Report(fileName, "is not a mesh file (no magic or no count)"), 1;
    const MeshInfo& info = mesh.info;
    std::printf("header count: %d\n", mesh.count);
    std::printf("whole records read: %d\n", info.wholeRecords);
    if (info.wholeRecords > 0) {
        std::printf("bounding box: (%g, %g, %g) to (%g, %g, %g)\n", info.boundsMin.x, info.boundsMin.y,
                    info.boundsMin.z, info.boundsMax.x, info.boundsMax.y, info.boundsMax.z);
    } else {
        std::printf("bounding box: none\n");
    }
    std::printf("normals not of unit length: %d\n", info.normalsNotUnitLength);
    std::printf("normals not finite: %d\n", info.normalsNotFinite);
    std::fflush(stdout);
    if (!mesh.complete) return Report(fileName, "is not a complete mesh file"), 1;
    return 0;
}

}  // namespace

int RunMsh(int argc, char** argv) {
    MshCommand command;
    if (const std::optional<int> done = ParseCommandLine(argc, argv, command)) return *done;
    if (command.name == "info") return Describe(command.in, command.limits);
    if (command.name == "cylinder" || command.name == "ramp") {
#ifndef _WIN32
        RemoveTemporariesOnSignals();
#endif
        return command.name == "cylinder" ? WriteCylinder(command.out) : WriteRamp(command.out);
    }
#if MSH_MODEL_COMMANDS
    return RunModelCommand(command);
#else
    return 2;  // the command line lets no other command through here
#endif
}
