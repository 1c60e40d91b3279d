// Writes the fuzzers' seed corpora: DIR/mesh/*.msh and DIR/bitmap/*.dib, one
// file for each kind of header count and cut, and each header kind, bit depth
// and compression of the bitmap reader; and DIR/overflow/ with the one byte
// that makes overflow_proof_fuzzer overflow on its first input.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bitmap_builder.h"
#include "byte_files.h"
#include "mesh_file.h"

namespace {

Bytes MeshFile(std::uint32_t count, int records, int cut = 0) {
    Bytes bytes;
    Put32(bytes, kMeshFileMagic);
    Put32(bytes, count);
    for (int i = 0; i < records * 120; ++i) bytes.push_back(static_cast<unsigned char>(i * 7 + 3));
    bytes.resize(bytes.size() - cut);
    return bytes;
}

std::string FileName(const std::string& name) {
    std::string file;
    for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_fuzz_corpus DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::filesystem::create_directories(root / "mesh");
    std::filesystem::create_directories(root / "bitmap");
    std::filesystem::create_directories(root / "overflow");

    WriteBytes(root / "mesh" / "count-0.msh", MeshFile(0, 0));
    WriteBytes(root / "mesh" / "count-minus-1.msh", MeshFile(0xFFFFFFFFu, 0));
    WriteBytes(root / "mesh" / "two.msh", MeshFile(2, 2));
    WriteBytes(root / "mesh" / "extra-records.msh", MeshFile(1, 2));
    WriteBytes(root / "mesh" / "last-cut-short.msh", MeshFile(3, 3, 7));
    WriteBytes(root / "mesh" / "largest-count.msh", MeshFile(0x7FFFFFFFu, 2));
    WriteBytes(root / "mesh" / "count-cut-short.msh", MeshFile(2, 0, 2));
    Bytes wrongMagic = MeshFile(1, 1);
    wrongMagic[3] = 0x12;
    WriteBytes(root / "mesh" / "wrong-magic.msh", wrongMagic);

    for (const auto& [name, recipe] : SampleBitmaps())
        WriteBytes(root / "bitmap" / (FileName(name) + ".dib"), Build(recipe));
    WriteBytes(root / "overflow" / "one-byte.bin", Bytes{1});
    return 0;
}
