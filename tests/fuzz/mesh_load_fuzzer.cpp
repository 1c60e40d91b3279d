// Fuzzes the mesh file reader (what Mesh::Load runs), and checks that what it
// accepts the writer writes back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <vector>

#include "fuzz_input_file.h"
#include "mesh_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = WriteFuzzInput(".msh", data, size);
    std::list<Triangle> triangles;
    std::int32_t triangleCount = 0;
    const Status read = ReadMeshFile(path.c_str(), triangles, triangleCount);
    if (!read) {
        if (read.reason().empty() || triangles.size() > (size > 8 ? (size - 8) / 120 : 0)) std::abort();
        return 0;
    }
    const std::size_t records = triangleCount > 0 ? std::size_t(triangleCount) : 0;
    if (triangles.size() != records || size < 8 + 120 * records) std::abort();
    if (triangleCount < 0) return 0;  // the writer writes such a header as count 0

    const std::string copy = path + ".copy";
    if (!WriteMeshFile(copy.c_str(), triangles, triangleCount)) std::abort();
    std::ifstream in(copy, std::ios::binary);
    const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(copy.c_str());
    if (saved.size() != 8 + 120 * records || std::memcmp(saved.data(), data, saved.size()) != 0) std::abort();
    return 0;
}
