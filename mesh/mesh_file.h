// The binary mesh file (".msh"): magic, signed 32-bit triangle count N, then
// N 120-byte triangle records; little-endian throughout. No GL, no window.
// File names are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "replacing_file.h"
#include "result.h"
#include "triangle.h"

constexpr std::uint32_t kMeshFileMagic = 0x11110001u;

// Reads fileName into triangles (file order) and triangleCount (the header's
// count, N). Succeeds when the header and all N records were read; a count
// of zero or less means none. Fails without touching either if the file
// can't be opened, lacks the magic or ends within the count ("is not a mesh
// file (no magic or no count)"). Past the header, triangles is emptied, and
// a record cut short ("is not a complete mesh file") leaves the whole records
// before it. Storage grows per record read, never by the header's count.
Status ReadMeshFile(const char* fileName, std::list<Triangle>& triangles, std::int32_t& triangleCount);
// The same into contiguous storage, which grows in the same way.
Status ReadMeshFile(const char* fileName, std::vector<Triangle>& triangles, std::int32_t& triangleCount);

// Who keeps a mesh file being written: that decides what its save must promise.
enum class MeshFileUse {
    kKept,     // the user's: the safe replace, every byte and the name synced to the disk
    kScratch,  // a new file in a private folder that goes after one run: written in place, never synced
};

// A mesh file written as its records come, for a writer that knows their
// number first (the header holds it). Add and Commit fail "cannot write it:
// REASON" as WriteMeshFile does; Commit also fails unless exactly count
// records were added. A kept file that is never committed leaves the file it
// would replace as it was.
class MeshFileWriter {
public:
    MeshFileWriter(const char* fileName, std::int32_t count, MeshFileUse use);
    ~MeshFileWriter();
    MeshFileWriter(const MeshFileWriter&) = delete;
    MeshFileWriter& operator=(const MeshFileWriter&) = delete;

    // A failure when the file or its header could not be written.
    const Status& opened() const { return opened_; }
    Status Add(const Triangle* records, std::size_t count);
    Status Commit();

private:
    Status Flush();

    std::unique_ptr<ReplacingFile> kept_;
    std::FILE* stream_ = nullptr;  // kept_'s, or the scratch file's own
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
