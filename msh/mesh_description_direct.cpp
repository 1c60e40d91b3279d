// Where msh has no child processes (Windows), the mesh file is read here.
#include <list>
#include <new>

#include "mesh_description.h"
#include "mesh_file.h"

MeshFileDescription DescribeMeshFile(const std::string& path, const ImportLimits&) {
    MeshFileDescription description;
    try {
        std::list<Triangle> triangles;
        description.complete = ReadMeshFile(path.c_str(), triangles, description.count);
        description.info = DescribeMesh(triangles);
    } catch (const std::bad_alloc&) {
        description.error = "there is not enough memory to read it";
    }
    return description;
}
