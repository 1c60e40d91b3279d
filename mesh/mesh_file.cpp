#include "mesh_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

#include "file_names.h"
#include "little_endian.h"
#include "replacing_file.h"

namespace {

constexpr std::size_t kWordsPerTriangle = sizeof(Triangle) / 4;
// Records move between file and memory in blocks of whole records, one call
// each instead of one a record: reads of up to 64 KiB, which stay in the
// cache on their way to the triangles, and writes of up to 1 MiB, few enough
// that a large save costs what one write of its bytes costs.
constexpr std::size_t kRecordsPerRead = (std::size_t(64) << 10) / sizeof(Triangle);
constexpr std::size_t kRecordsPerWrite = (std::size_t(1) << 20) / sizeof(Triangle);

std::unique_ptr<unsigned char[]> NewBlock(std::size_t records) {
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[records * sizeof(Triangle)]);
}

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

// Both containers fill the same way: storage grows per record read.
template <typename Triangles>
Status ReadRecords(std::FILE* stream, Triangles& triangles, std::int32_t& triangleCount) {
    const Failure noHeader{"is not a mesh file (no magic or no count)"};
    const Failure outOfMemory{kMeshFileOutOfMemory};
    std::uint32_t magic;
    if (!ReadWord(stream, magic) || magic != kMeshFileMagic) return noHeader;
    std::uint32_t count;
    if (!ReadWord(stream, count)) return noHeader;
    triangleCount = static_cast<std::int32_t>(count);

    triangles.clear();
    // Storage grows per record actually read: the header's count is only the
    // loop bound, never a size to reserve. fread counts whole records only,
    // and no block asks for more than the count leaves, so nothing past the
    // last counted record is read.
    const auto block = NewBlock(kRecordsPerRead);
    if (!block) return outOfMemory;
    std::int64_t remaining = triangleCount > 0 ? triangleCount : 0;
    while (remaining > 0) {
        const std::size_t wanted = remaining < std::int64_t(kRecordsPerRead) ? std::size_t(remaining) : kRecordsPerRead;
        const std::size_t got = std::fread(block.get(), sizeof(Triangle), wanted, stream);
        for (std::size_t i = 0; i < got; ++i) {
            Triangle triangle;
            DecodeWords(&block[i * sizeof(Triangle)], &triangle, kWordsPerTriangle);
            try {
                triangles.push_back(triangle);
            } catch (const std::bad_alloc&) {
                return outOfMemory;
            }
        }
        if (got < wanted) return Failure{"is not a complete mesh file"};
        remaining -= std::int64_t(got);
    }
    return {};
}

template <typename Triangles>
Status ReadRecords(const char* fileName, Triangles& triangles, std::int32_t& triangleCount) {
    errno = 0;
    InputFile file(OpenFile(fileName, "rb"));
    if (!file) return Failure{WithSystemReason("cannot open it")};
    return ReadRecords(file.get(), triangles, triangleCount);
}

}  // namespace

Status ReadMeshFile(const char* fileName, std::list<Triangle>& triangles, std::int32_t& triangleCount) {
    return ReadRecords(fileName, triangles, triangleCount);
}

Status ReadMeshFile(const char* fileName, std::vector<Triangle>& triangles, std::int32_t& triangleCount) {
    return ReadRecords(fileName, triangles, triangleCount);
}

Status ReadMeshFile(std::FILE* stream, std::list<Triangle>& triangles, std::int32_t& triangleCount) {
    return ReadRecords(stream, triangles, triangleCount);
}

MeshFileWriter::MeshFileWriter(std::FILE* stream, std::int32_t count)
    : stream_(stream), left_(count), block_(NewBlock(kRecordsPerWrite)) {
    if (!block_) {
        opened_ = Failure{"there is not enough memory to write it"};
        return;
    }
    // The records go out in whole blocks; a stream buffer would only split
    // each block into two writes.
    std::setvbuf(stream_, nullptr, _IONBF, 0);
    errno = 0;
    if (!WriteWord(stream_, kMeshFileMagic) || !WriteWord(stream_, static_cast<std::uint32_t>(count)))
        opened_ = WriteFailure();
}

Status MeshFileWriter::Flush() {
    errno = 0;
    if (std::fwrite(block_.get(), sizeof(Triangle), filled_, stream_) != filled_) return WriteFailure();
    filled_ = 0;
    return {};
}

Status MeshFileWriter::Add(const Triangle* records, std::size_t count) {
    if (!opened_) return opened_;
    if (std::int64_t(count) > left_) return Failure{"cannot write it: more records than its header counts"};
    left_ -= std::int64_t(count);
    if (kHostIsLittleEndian && count >= kRecordsPerWrite) {
        // Many records go straight from where they lie, with no copy.
        const Status flushed = Flush();
        if (!flushed) return flushed;
        errno = 0;
        if (std::fwrite(records, sizeof(Triangle), count, stream_) != count) return WriteFailure();
        return {};
    }
    for (std::size_t i = 0; i < count; ++i) {
        EncodeWords(&records[i], kWordsPerTriangle, &block_[filled_ * sizeof(Triangle)]);
        if (++filled_ < kRecordsPerWrite) continue;
        const Status flushed = Flush();
        if (!flushed) return flushed;
    }
    return {};
}

Status MeshFileWriter::Finish() {
    if (!opened_) return opened_;
    if (left_ != 0) return Failure{"cannot write it: fewer records than its header counts"};
    return Flush();
}

Status WriteMeshFile(const char* fileName, const std::list<Triangle>& triangles, std::int32_t& triangleCount,
                     const std::function<void(double fraction)>& progress) {
    const auto count = static_cast<std::int32_t>(triangles.size());
    errno = 0;
    ReplacingFile file(fileName);
    if (!file.stream()) return WriteFailure();
    MeshFileWriter writer(file.stream(), count);
    if (!writer.opened()) return writer.opened();
    triangleCount = count;
    std::size_t written = 0;
    for (const Triangle& triangle : triangles) {
        const Status added = writer.Add(&triangle, 1);
        if (!added) return added;
        if (++written % kRecordsPerWrite == 0 && progress) progress(double(written) / double(triangles.size()));
    }
    const Status finished = writer.Finish();
    if (!finished) return finished;
    return file.Commit();
}
