// msh: makes, inspects and converts the data files that the viewer reads,
// and shows any model in the viewer.
#include "msh.h"

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "bitmap_writer.h"
#include "cylinder_model.h"
#include "file_names.h"
#include "isolated_import.h"
#include "mesh_file.h"
#include "mesh_info.h"
#include "model_commands.h"
#include "shipped_ramp.h"

namespace {

// printf format: the crease angle, then the import limits.
constexpr const char* kUsageFormat =
    "usage: msh COMMAND ARGUMENTS\n"
    "  msh cylinder OUT.msh   write the shipped cylinder\n"
    "  msh ramp OUT.dib       write the shipped shading ramp\n"
    "  msh info FILE.msh      describe a mesh file: header count, whole records, bounding box, odd normals\n"
    "  msh convert IN OUT.msh [--no-fit] [--time-limit SECONDS] [--memory-limit MIB]\n"
    "                         convert a model (OBJ, STL, PLY, glTF/GLB, FBX, 3DS, Collada, ... or a mesh\n"
    "                         file, which is copied as it is) into a mesh file for the viewer: all its\n"
    "                         meshes, triangulated; points and lines dropped; normals kept, or made\n"
    "                         smooth up to a crease angle of %g degrees; fitted to the view unless\n"
    "                         --no-fit. A failed conversion leaves OUT as it was.\n"
    "  msh view IN [--ramp FILE.dib] [--no-fit] [--time-limit SECONDS] [--memory-limit MIB]\n"
    "                         convert IN into a private temporary folder with the shipped ramp (or\n"
    "                         FILE.dib), show it in the viewer, remove the folder when the viewer ends,\n"
    "                         and exit with the viewer's status\n"
    "  msh render IN OUT.png [--size WxH] [--yaw DEG] [--pitch DEG] [--ramp FILE.dib] [--no-fit]\n"
    "                         [--time-limit SECONDS] [--memory-limit MIB]\n"
    "                         write the picture that the viewer shows of IN, turned --yaw degrees\n"
    "                         about the vertical axis (Right, Left) and --pitch degrees about the\n"
    "                         horizontal one (Down, Up), any finite angles, default 0, at a drawing\n"
    "                         area of WxH pixels (default 400x400, at most what the OpenGL context\n"
    "                         takes), as an 8-bit RGB PNG; needs no display\n"
    "  msh --help             this text\n"
    "limits: the importer runs in a process of its own, stopped after --time-limit seconds (default\n"
    "%g, at most %g) and given --memory-limit MiB of address space (default %zu, from %zu to\n"
    "%zu).\n";

// The arguments must stay in the order of the conversions in kUsageFormat: %g for the crease
// angle, %g twice for the default and the greatest seconds, then %zu three times for the default,
// least and greatest memory. A number added to the text needs its argument at the same place here.
void PrintUsage(std::FILE* stream) {
    const ImportLimits defaults;
    std::fprintf(stream, kUsageFormat, double(kCreaseAngleDegrees), defaults.seconds, kMaxImportSeconds,
                 defaults.memoryMiB, kMinImportMemoryMiB, kMaxImportMemoryMiB);
}

int WriteCylinder(const char* fileName) {
    std::int32_t count = 0;
    if (!WriteMeshFile(fileName, BuildCylinder(), count)) {
        std::fprintf(stderr, "msh: cannot write %s\n", fileName);
        return 1;
    }
    return 0;
}

// The ramp goes out as a bitmap of kShippedRampWidth by 1 pixels. Like the other commands here it
// returns the exit status, 0 or 1.
int WriteRamp(const char* fileName) {
    if (!WriteBitmap24(fileName, kShippedRampWidth, 1, ShippedRampRow())) {
        std::fprintf(stderr, "msh: cannot write %s\n", fileName);
        return 1;
    }
    return 0;
}

// Describes as much of the file as was read, on standard output, and only then decides the exit
// status. A damaged file can thus print a full description and still return 1, so a script must
// look at the status and not at the output.
int Describe(const char* fileName) {
    // ReadMeshFile answers only true or false; opening the file once beforehand lets a file that
    // can't be opened get a message of its own.
    std::FILE* probe = OpenFile(fileName, "rb");
    if (!probe) {
        std::fprintf(stderr, "msh: cannot open %s\n", fileName);
        return 1;
    }
    std::fclose(probe);

    std::list<Triangle> triangles;
    // Starts at 0, so that a load that fails before it sets a count falls into the "not a mesh
    // file" case below.
    std::int32_t count = 0;
    const bool loaded = ReadMeshFile(fileName, triangles, count);
    // A load can only fail past the header when the header counted records.
    if (!loaded && count <= 0) {
        std::fprintf(stderr, "msh: %s is not a mesh file (no magic or no count)\n", fileName);
        return 1;
    }
    // Reached after a failed load too, when the header's count was above 0; the description then
    // covers whatever triangles holds.
    const MeshInfo info = DescribeMesh(triangles);
    std::printf("header count: %d\n", count);
    std::printf("whole records read: %d\n", info.wholeRecords);
    // With no records there are no points to bound, so the bounds aren't printed.
    if (info.wholeRecords > 0) {
        std::printf("bounding box: (%g, %g, %g) to (%g, %g, %g)\n", info.boundsMin.x,
                    info.boundsMin.y, info.boundsMin.z, info.boundsMax.x, info.boundsMax.y,
                    info.boundsMax.z);
    } else {
        std::printf("bounding box: none\n");
    }
    std::printf("normals not of unit length: %d\n", info.normalsNotUnitLength);
    std::printf("normals not finite: %d\n", info.normalsNotFinite);
    // Comes last so that the figures above are out before the failure is reported: comparing the
    // header count with the whole records shows how much is lacking.
    if (!loaded) {
        std::fprintf(stderr, "msh: %s is not a complete mesh file\n", fileName);
        return 1;
    }
    return 0;
}

}  // namespace

// Status 2 marks a wrong command line, apart from the 1 that the commands above return when the
// work itself fails.
int Usage() {
    PrintUsage(stderr);
    return 2;
}

// Picks the command by its name and its number of arguments, and returns the exit status for main.
// A line that fits no command falls through to the usage text at the end.
int RunMsh(int argc, char** argv) {
    // Leaves out the program's name, so args[0] is the command; argc must be at least 1.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help that was asked for is a result: it goes to standard output with status 0, whereas Usage
    // writes the same text to standard error.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        PrintUsage(stdout);
        return 0;
    }
    if (args.empty()) return Usage();
    // Safe to take only after the check for empty args above.
    const std::string& command = args[0];
    if (args.size() == 2 && command == "cylinder") return WriteCylinder(args[1].c_str());
    if (args.size() == 2 && command == "ramp") return WriteRamp(args[1].c_str());
    if (args.size() == 2 && command == "info") return Describe(args[1].c_str());
    // Passed on whatever the number of arguments, since options may follow; args still holds the
    // command's name in front.
    if (command == "convert" || command == "view" || command == "render") return RunModelCommand(args);
    // A known command with the wrong number of arguments gets the usage text alone: "msh info"
    // prints no "unknown command" line, "msh foo" does, and both return 2.
    if (command != "cylinder" && command != "ramp" && command != "info")
        std::fprintf(stderr, "msh: unknown command '%s'\n", command.c_str());
    return Usage();
}
