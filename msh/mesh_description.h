// Reading a mesh file for `msh info`: where msh has the importer, in a child
// under the import's limits, as every model is read; elsewhere (Windows, a
// build without the importer) here, where storage still grows only per
// record read, never by the header's count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import_limits.h"
#include "result.h"
#include "mesh_info.h"
#include "option.h"

struct MeshFileDescription {
    std::int32_t count = 0;  // the header's; 0 when there was none
    bool complete = false;   // the header and all its records were read
    MeshInfo info;           // of the whole records read
};

// The options of the read: the limits where it runs in a child.
std::vector<const MshOption*> DescriptionOptions();

// path must name a regular file. Fails when the reading itself failed (a
// limit, a crash); a file that is no complete mesh file is described.
Result<MeshFileDescription> DescribeMeshFile(const std::string& path, const ImportLimits& limits);
