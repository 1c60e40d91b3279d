// msh: makes, inspects and converts the data files that the viewer reads,
// and shows any model in the viewer.
#include "msh.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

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

// The exit status of a command that wrote fileName, or failed to.
int ExitStatusOf(const Status& written, const std::string& fileName) {
    if (written) return 0;
    Report(fileName, written.reason());
    return 1;
}

int WriteCylinder(const std::string& fileName) {
    std::int32_t count = 0;
    return ExitStatusOf(WriteMeshFile(fileName.c_str(), BuildCylinder(), count), fileName);
}

int WriteRamp(const std::string& fileName, const RampBands& bands) {
    return ExitStatusOf(WriteRampFile(fileName, bands), fileName);
}

int Describe(const std::string& fileName, const ImportLimits& limits) {
    const Status regular = CheckRegularFile(fileName);
    if (!regular) return Report(fileName, regular.reason()), 1;
    const Result<MeshFileDescription> described = DescribeMeshFile(fileName, limits);
    if (!described) return Report(fileName, described.reason()), 1;
    const MeshFileDescription& mesh = *described;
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

int MshMain(int argc, char** argv) {
    MshCommand command;
    if (const std::optional<int> done = ParseCommandLine(argc, argv, command)) return *done;
    if (command.name == "info") return Describe(command.in, command.limits);
    if (command.name == "cylinder" || command.name == "ramp") {
#ifndef _WIN32
        RemoveTemporariesOnSignals();
#endif
        if (command.name == "cylinder") return WriteCylinder(command.out);
        return WriteRamp(command.out, command.bands.value_or(kShippedRampBands));
    }
#if MSH_MODEL_COMMANDS
    return RunModelCommand(command);
#else
    return 2;  // the command line lets no other command through here
#endif
}
