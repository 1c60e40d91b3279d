// msh: makes and inspects the data files that the viewer reads.
#include "msh.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>

#include "bitmap_writer.h"
#include "cylinder_model.h"
#include "file_names.h"
#include "mesh_file.h"
#include "mesh_info.h"
#include "shipped_ramp.h"

namespace {

constexpr const char* kUsage =
    "usage: msh cylinder OUT.msh   write the shipped cylinder\n"
    "       msh ramp OUT.dib       write the shipped shading ramp\n"
    "       msh info FILE.msh      describe a mesh file\n";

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
    std::FILE* probe = OpenFile(fileName, "rb");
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

}  // namespace

int RunMsh(int argc, char** argv) {
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const char* command = argv[1];
    const char* fileName = argv[2];
    if (std::strcmp(command, "cylinder") == 0) return WriteCylinder(fileName);
    if (std::strcmp(command, "ramp") == 0) return WriteRamp(fileName);
    if (std::strcmp(command, "info") == 0) return Describe(fileName);
    std::fprintf(stderr, "msh: unknown command '%s'\n", command);
    std::fputs(kUsage, stderr);
    return 2;
}
