// The binary mesh file (".msh"): magic, signed 32-bit triangle count N, then
// N 120-byte triangle records; little-endian throughout. No GL, no window.
// File names are UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "result.h"
#include "triangle.h"

constexpr std::uint32_t kMeshFileMagic = 0x11110001u;

// Reads fileName into triangles (file order) and triangleCount (the header's
// count, N). Succeeds when the header and all N records were read; a count
// of zero or less means none. Fails without touching either if the file
// can't be opened, lacks the magic or ends within the count ("is not a mesh
// file (no magic or no count)"). Past the header, triangles is emptied, and
// a record cut short ("is not a complete mesh file") leaves the whole records
// before it. Storage grows per record read, never by the header's count;
// when it can't, the read fails with kMeshFileOutOfMemory.
inline constexpr char kMeshFileOutOfMemory[] = "there is not enough memory to read it";
Status ReadMeshFile(const char* fileName, std::list<Triangle>& triangles, std::int32_t& triangleCount);
// The same into contiguous storage, which grows in the same way.
Status ReadMeshFile(const char* fileName, std::vector<Triangle>& triangles, std::int32_t& triangleCount);
// The same from stream, open for reading at the file's start (a pipe too),
// which stays the caller's.
Status ReadMeshFile(std::FILE* stream, std::list<Triangle>& triangles, std::int32_t& triangleCount);

// A mesh file written as its records come into stream, an open file not yet
// written to, for a writer that knows their number first: the header, which
// holds it, is written at once. Add and Finish fail "cannot write it: REASON"
// as WriteMeshFile does; Finish, which writes out what was added, also fails
// unless exactly count records were added. The stream stays the caller's, to
// sync and close as its use needs.
class MeshFileWriter {
public:
    MeshFileWriter(std::FILE* stream, std::int32_t count);
    MeshFileWriter(const MeshFileWriter&) = delete;
    MeshFileWriter& operator=(const MeshFileWriter&) = delete;

    // A failure when the header could not be written.
    const Status& opened() const { return opened_; }
    Status Add(const Triangle* records, std::size_t count);
    Status Finish();

private:
    Status Flush();

    std::FILE* stream_;
    Status opened_;
    std::int64_t left_;  // records the header counts that are not added yet
    std::unique_ptr<unsigned char[]> block_;
    std::size_t filled_ = 0;  // records in block_
};

// Writes triangles as a mesh file; triangleCount becomes their number once
// the magic is written. Succeeds only when every byte and the file's name
// reached the disk ("cannot write it: REASON" otherwise). A regular file is replaced only after a complete write, so a
// failure leaves it as it was; through a symbolic link the file it points to
// is written and the link stays. progress, when given, hears the fraction
// written so far after each block.
Status WriteMeshFile(const char* fileName, const std::list<Triangle>& triangles, std::int32_t& triangleCount,
                     const std::function<void(double fraction)>& progress = nullptr);
