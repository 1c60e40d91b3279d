// Writes the fuzzers' seed corpora: DIR/mesh/*.msh and DIR/bitmap/*.dib, one
// file for each kind of header count and cut, and each header kind, bit depth
// and compression of the bitmap reader.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bitmap_builder.h"

namespace {

void Write(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes MeshFile(std::uint32_t count, int records, int cut = 0) {
    Bytes bytes;
    Put32(bytes, 0x11110001u);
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

    Write(root / "mesh" / "count-0.msh", MeshFile(0, 0));
    Write(root / "mesh" / "count-minus-1.msh", MeshFile(0xFFFFFFFFu, 0));
    Write(root / "mesh" / "two.msh", MeshFile(2, 2));
    Write(root / "mesh" / "extra-records.msh", MeshFile(1, 2));
    Write(root / "mesh" / "last-cut-short.msh", MeshFile(3, 3, 7));
    Write(root / "mesh" / "largest-count.msh", MeshFile(0x7FFFFFFFu, 2));
    Write(root / "mesh" / "count-cut-short.msh", MeshFile(2, 0, 2));
    Bytes wrongMagic = MeshFile(1, 1);
    wrongMagic[3] = 0x12;
    Write(root / "mesh" / "wrong-magic.msh", wrongMagic);

    for (const auto& [name, recipe] : SampleBitmaps()) Write(root / "bitmap" / (FileName(name) + ".dib"), Build(recipe));
    return 0;
}
