// Where msh has no child processes (Windows), the mesh file is read here.
#include <list>

#include "mesh_description.h"
#include "mesh_file.h"

std::vector<const MshOption*> DescriptionOptions() { return {}; }

Result<MeshFileDescription> DescribeMeshFile(const std::string& path, const ImportLimits&) {
    MeshFileDescription description;
    std::list<Triangle> triangles;
    description.complete = bool(ReadMeshFile(path.c_str(), triangles, description.count));
    description.info = DescribeMesh(triangles);
    return description;
}
