// msh: makes, inspects and converts the data files that the viewer reads,
// and shows any model in the viewer.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "bitmap_writer.h"
#include "cylinder_model.h"
#include "mesh_file.h"
#include "mesh_info.h"
#include "model_conversion.h"
#include "shipped_ramp.h"
#include "converted_model_run.h"
#include "program_paths.h"

namespace {

constexpr const char* kUsage =
    "usage: msh COMMAND ARGUMENTS\n"
    "  msh cylinder OUT.msh   write the shipped cylinder\n"
    "  msh ramp OUT.dib       write the shipped shading ramp\n"
    "  msh info FILE.msh      describe a mesh file: header count, whole records, bounding box, odd normals\n"
    "  msh convert IN OUT.msh [--no-fit] [--time-limit SECONDS] [--memory-limit MIB]\n"
    "                         convert a model (OBJ, STL, PLY, glTF/GLB, FBX, 3DS, Collada, ... or a mesh\n"
    "                         file, which is copied as it is) into a mesh file for the viewer: all its\n"
    "                         meshes, triangulated; points and lines dropped; normals kept, or made\n"
    "                         smooth up to a crease angle of 50 degrees; fitted to the view unless\n"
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
    "                         takes), as an 8-bit RGB PNG; needs no display"
    "  msh --help             this text\n"
    "limits: the importer runs in a process of its own, stopped after --time-limit seconds (default\n"
    "300, at most 86400) and given --memory-limit MiB of address space (default 8192, from 64 to\n"
    "1048576).\n";
int WriteCylinder(const char* fileName) {
    std::int32_t count = 0;
    if (!WriteMeshFile(fileName, BuildCylinder(), count)) {
        std::fprintf(stderr, "msh: cannot write %s\n", fileName);
        return 1;
    }
    return 0;
}

int WriteRamp(const char* fileName) {
    if (!WriteBitmap24(fileName, kShippedRampWidth, 1, ShippedRampRow())) {
        std::fprintf(stderr, "msh: cannot write %s\n", fileName);
        return 1;
    }
    return 0;
}

int Describe(const char* fileName) {
    std::FILE* probe = std::fopen(fileName, "rb");
    if (!probe) {
        std::fprintf(stderr, "msh: cannot open %s\n", fileName);
        return 1;
    }
    std::fclose(probe);

    std::list<Triangle> triangles;
    std::int32_t count = 0;
    const bool loaded = ReadMeshFile(fileName, triangles, count);
    // A load can only fail past the header when the header counted records.
    if (!loaded && count <= 0) {
        std::fprintf(stderr, "msh: %s is not a mesh file (no magic or no count)\n", fileName);
        return 1;
    }
    const MeshInfo info = DescribeMesh(triangles);
    std::printf("header count: %d\n", count);
    std::printf("whole records read: %d\n", info.wholeRecords);
    if (info.wholeRecords > 0) {
        std::printf("bounding box: (%g, %g, %g) to (%g, %g, %g)\n", info.boundsMin.x,
                    info.boundsMin.y, info.boundsMin.z, info.boundsMax.x, info.boundsMax.y,
                    info.boundsMax.z);
    } else {
        std::printf("bounding box: none\n");
    }
    std::printf("normals not of unit length: %d\n", info.normalsNotUnitLength);
    std::printf("normals not finite: %d\n", info.normalsNotFinite);
    if (!loaded) {
        std::fprintf(stderr, "msh: %s is not a complete mesh file\n", fileName);
        return 1;
    }
    return 0;
}

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// What view and render take besides the conversion's options: the ramp,
// and the renderer's own options, passed on to it as they stand (it checks
// them and says what is wrong).
struct RunOptions {
    bool rampAllowed = false;
    bool renderOptionsAllowed = false;
    std::string ramp;
    std::vector<std::string> renderOptions;
};

// Parses the options after a command's file arguments; false (after a line
// saying why) for anything else.
bool ParseOptions(const std::vector<std::string>& options, ConvertOptions& convert, RunOptions& run) {
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string& option = options[i];
        const bool hasValue = i + 1 < options.size();
        char* end = nullptr;
        if (option == "--no-fit") {
            convert.fit = false;
        } else if (option == "--ramp" && run.rampAllowed && hasValue) {
            run.ramp = options[++i];
        } else if ((option == "--size" || option == "--yaw" || option == "--pitch") && run.renderOptionsAllowed &&
                   hasValue) {
            run.renderOptions.insert(run.renderOptions.end(), {option, options[++i]});
        } else if (option == "--time-limit" && hasValue) {
            const double seconds = std::strtod(options[++i].c_str(), &end);
            if (*end || !(seconds > 0 && seconds <= 86400)) {
                std::fprintf(stderr, "msh: --time-limit takes seconds from above 0 to 86400\n");
                return false;
            }
            convert.limits.seconds = seconds;
        } else if (option == "--memory-limit" && hasValue) {
            const long long mib = std::strtoll(options[++i].c_str(), &end, 10);
            if (*end || mib < 64 || mib > 1048576) {
                std::fprintf(stderr, "msh: --memory-limit takes MiB from 64 to 1048576\n");
                return false;
            }
            convert.limits.memoryMiB = std::size_t(mib);
        } else {
            std::fprintf(stderr, "msh: unknown option '%s'\n", option.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.empty()) return Usage();
    const std::string& command = args[0];
    if (args.size() == 2 && command == "cylinder") return WriteCylinder(args[1].c_str());
    if (args.size() == 2 && command == "ramp") return WriteRamp(args[1].c_str());
    if (args.size() == 2 && command == "info") return Describe(args[1].c_str());
    ConvertOptions options;
    RunOptions run;
    if (command == "convert" && args.size() >= 3) {
        if (!ParseOptions({args.begin() + 3, args.end()}, options, run)) return Usage();
        return ConvertModel(args[1], args[2], options) ? 0 : 1;
    }
    run.rampAllowed = true;
    if (command == "view" && args.size() >= 2) {
        if (!ParseOptions({args.begin() + 2, args.end()}, options, run)) return Usage();
        return RunOnConvertedModel(FindViewer(), "the viewer (quillmere)", {}, args[1], run.ramp, options);
    }
    run.renderOptionsAllowed = true;
    if (command == "render" && args.size() >= 3) {
        if (!ParseOptions({args.begin() + 3, args.end()}, options, run)) return Usage();
        // The renderer runs in the temporary folder: OUT is named from here.
        std::vector<std::string> renderArgs{std::filesystem::absolute(args[2]).string()};
        renderArgs.insert(renderArgs.end(), run.renderOptions.begin(), run.renderOptions.end());
        return RunOnConvertedModel(FindRenderer(), "the renderer (quillmere_render)", renderArgs, args[1], run.ramp,
                                   options);
    }
    if (command != "cylinder" && command != "ramp" && command != "info" && command != "convert" && command != "view" &&
        command != "render")
        std::fprintf(stderr, "msh: unknown command '%s'\n", command.c_str());
    return Usage();
}
