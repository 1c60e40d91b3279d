#include "mesh_file.h"

#include <cstdio>
#include <memory>
#include <new>

#include "little_endian.h"
#include "replacing_file.h"

namespace {

constexpr std::size_t kWordsPerTriangle = sizeof(Triangle) / 4;

struct FileCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

bool ReadWord(std::FILE* stream, std::uint32_t& word) {
    unsigned char bytes[4];
    if (std::fread(bytes, sizeof bytes, 1, stream) != 1) return false;
    word = DecodeLittleEndian32(bytes);
    return true;
}

bool WriteWord(std::FILE* stream, std::uint32_t word) {
    unsigned char bytes[4];
    EncodeLittleEndian32(word, bytes);
    return std::fwrite(bytes, sizeof bytes, 1, stream) == 1;
}

}  // namespace

bool ReadMeshFile(const char* fileName, std::list<Triangle>& triangles, std::int32_t& triangleCount) {
    InputFile file(std::fopen(fileName, "rb"));
    if (!file) return false;

    std::uint32_t magic;
    if (!ReadWord(file.get(), magic) || magic != kMeshFileMagic) return false;
    std::uint32_t count;
    if (!ReadWord(file.get(), count)) return false;
    triangleCount = static_cast<std::int32_t>(count);

    triangles.clear();
    // Storage grows per record actually read: the header's count is only the
    // loop bound, never a size to reserve.
    for (std::int32_t i = 0; i < triangleCount; ++i) {
        unsigned char record[sizeof(Triangle)];
        if (std::fread(record, sizeof record, 1, file.get()) != 1) return false;
        Triangle triangle;
        DecodeWords(record, &triangle, kWordsPerTriangle);
        try {
            triangles.push_back(triangle);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    return true;
}

bool WriteMeshFile(const char* fileName, const std::list<Triangle>& triangles, std::int32_t& triangleCount) {
    ReplacingFile file(fileName);
    if (!file.stream()) return false;

    if (!WriteWord(file.stream(), kMeshFileMagic)) return false;
    triangleCount = static_cast<std::int32_t>(triangles.size());
    if (!WriteWord(file.stream(), static_cast<std::uint32_t>(triangleCount))) return false;
    for (const Triangle& triangle : triangles) {
        unsigned char record[sizeof(Triangle)];
        EncodeWords(&triangle, kWordsPerTriangle, record);
        if (std::fwrite(record, sizeof record, 1, file.stream()) != 1) return false;
    }
    return file.Commit();
}
