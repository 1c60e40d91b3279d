// Fuzzes Mesh::Load, and checks that what it accepts Save writes back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_input_file.h"
#include "mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = WriteFuzzInput(".msh", data, size);
    Mesh mesh;
    if (!mesh.Load(path.c_str())) {
        if (mesh.triangles.size() > (size > 8 ? (size - 8) / 120 : 0)) std::abort();
        return 0;
    }
    const std::size_t records = mesh.triangleCount > 0 ? std::size_t(mesh.triangleCount) : 0;
    if (mesh.triangles.size() != records || size < 8 + 120 * records) std::abort();
    if (mesh.triangleCount < 0) return 0;  // Save writes such a header as count 0

    const std::string copy = path + ".copy";
    if (!mesh.Save(copy.c_str())) std::abort();
    std::ifstream in(copy, std::ios::binary);
    const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(copy.c_str());
    if (saved.size() != 8 + 120 * records || std::memcmp(saved.data(), data, saved.size()) != 0) std::abort();
    return 0;
}
