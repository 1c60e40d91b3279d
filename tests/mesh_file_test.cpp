// The mesh file format: reading, writing, and what each kind of bad file
// leaves behind. No GL.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <list>
#include <optional>
#include <random>

#include "byte_files.h"
#include "mesh_file.h"
#include "temporary_directory.h"

namespace {

// A list and a count as Mesh holds them, read and written by the format code.
struct FileMesh {
    std::list<Triangle> triangles;
    // Kept apart from the list's size, because the two can disagree. After a load it holds the
    // header's number, even if that is negative or higher than the number of triangles read; a
    // header count of 5 with two records leaves 5 here and two triangles in the list.
    std::int32_t triangleCount = 0;
    // False does not mean that nothing changed: a bad header leaves the triangles alone, but a
    // file that ends too early has already replaced them.
    bool Load(const char* fileName) { return ReadMeshFile(fileName, triangles, triangleCount); }
    bool Save(const char* fileName) { return WriteMeshFile(fileName, triangles, triangleCount); }
};

// The count is unsigned so that a test can give a negative one by its bits: 0xFFFFFFFF is read
// back as -1.
Bytes Header(std::uint32_t count, std::uint32_t magic = kMeshFileMagic) {
    Bytes bytes;
    Put32(bytes, magic);
    Put32(bytes, count);
    return bytes;
}

// Records whose every byte differs, so that any reordering or loss shows.
Bytes Records(int count, std::uint32_t seed) {
    // The standard fixes this generator's sequence for a given seed, so a shorter run is a prefix
    // of a longer one: Records(2, 7) equals the first 240 bytes of Records(3, 7). The load table
    // depends on that.
    std::mt19937 random(seed);
    Bytes bytes;
    // A record takes 120 bytes, 40 for each vertex. The cast keeps the low eight bits of each
    // number drawn.
    for (int i = 0; i < count * 120; ++i) bytes.push_back(static_cast<unsigned char>(random()));
    return bytes;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Compares memory instead of float values, since a NaN is unequal even to itself. Matching the
// result against file bytes needs a Triangle of exactly 120 bytes, without padding, in the file's
// byte order.
Bytes TrianglesAsBytes(const FileMesh& mesh) {
    Bytes bytes;
    for (const Triangle& triangle : mesh.triangles) {
        const auto* raw = reinterpret_cast<const unsigned char*>(&triangle);
        bytes.insert(bytes.end(), raw, raw + sizeof triangle);
    }
    return bytes;
}

class MeshFileTest : public ::testing::Test {
protected:
    TemporaryDirectory directory;
    // Returns the path so that a call can sit inside Load(...); the temporary string lives until
    // that whole expression ends, which keeps its c_str() valid.
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = directory.File(name);
        WriteBytes(path, bytes);
        return path;
    }
};

// Failures before the records: the earlier mesh keeps its triangles.
TEST_F(MeshFileTest, FileWithoutValidHeaderLeavesMeshUnchanged) {
    const Bytes earlier = Records(2, 1);
    // The short files stop at 0, 2, 4 and 6 of the header's eight bytes. The last two have a full
    // header and real records, so only the magic can be the reason they are refused.
    const struct {
        const char* name;
        std::optional<Bytes> bytes;  // none: the file does not exist
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", Bytes{}},
        {"two bytes", Bytes{0x01, 0x00}},
        {"magic only", Bytes{0x01, 0x00, 0x11, 0x11}},
        {"magic and half a count", Bytes{0x01, 0x00, 0x11, 0x11, 0x05, 0x00}},
        {"wrong magic", Concat(Header(2, 0x11110002u), earlier)},
        {"magic byte-swapped", Concat(Header(2, 0x01001111u), earlier)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileMesh mesh;
        ASSERT_TRUE(mesh.Load(Write("earlier.msh", Concat(Header(2), earlier)).c_str()));
        const std::string path = directory.File("bad.msh");
        // The previous case's file is still there under this name and would turn a missing file
        // into an existing one. Removing a name that does not exist is no error.
        std::filesystem::remove(path);
        if (c.bytes) WriteBytes(path, *c.bytes);
        EXPECT_FALSE(mesh.Load(path.c_str()));
        EXPECT_EQ(TrianglesAsBytes(mesh), earlier);
    }
}

TEST_F(MeshFileTest, LoadOutcomesByCountAndRecords) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool loaded;
        int triangles;  // whole records kept, the first ones of the file
        std::int32_t triangleCount;
    };
    const Bytes all = Records(3, 7);
    // 359 bytes: two whole records and 119 bytes of the third.
    const Bytes allButLastByte(all.begin(), all.end() - 1);
    // A negative count loads as a success with no triangles. The largest count would need about
    // 257 GB of records, so the reader has to find the end of the file without first making room
    // for all it was promised.
    const Case cases[] = {
        {"count 0", Header(0), true, 0, 0},
        {"count 0 with records after it", Concat(Header(0), Records(2, 7)), true, 0, 0},
        {"count -1", Header(0xFFFFFFFFu), true, 0, -1},
        {"most negative count", Concat(Header(0x80000000u), Records(1, 7)), true, 0, INT32_MIN},
        {"exact", Concat(Header(3), Records(3, 7)), true, 3, 3},
        {"more records than counted", Concat(Header(2), Records(3, 7)), true, 2, 2},
        {"last record cut short", Concat(Header(3), allButLastByte), false, 2, 3},
        {"records missing", Concat(Header(5), Records(2, 7)), false, 2, 5},
        {"largest count, two records", Concat(Header(0x7FFFFFFFu), Records(2, 7)), false, 2, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileMesh mesh;
        // Four records from another seed, more than any case keeps, so a triangle left over from
        // this load would show in the comparison.
        ASSERT_TRUE(mesh.Load(Write("earlier.msh", Concat(Header(4), Records(4, 99))).c_str()));
        EXPECT_EQ(mesh.Load(Write("case.msh", c.bytes).c_str()), c.loaded);
        EXPECT_EQ(mesh.triangleCount, c.triangleCount);
        EXPECT_EQ(TrianglesAsBytes(mesh), Bytes(all.begin(), all.begin() + 120 * c.triangles))
            << "the earlier triangles are replaced by the whole records read";
    }
}

TEST_F(MeshFileTest, SaveAfterNegativeCountWritesZero) {
    FileMesh mesh;
    ASSERT_TRUE(mesh.Load(Write("negative.msh", Header(0xFFFFFFFFu)).c_str()));
    const std::string out = directory.File("out.msh");
    // The mesh goes in with a count of -1 and an empty list; the save corrects the member as well
    // as the file.
    ASSERT_TRUE(mesh.Save(out.c_str()));
    EXPECT_EQ(ReadBytes(out), Header(0));
    EXPECT_EQ(mesh.triangleCount, 0);
}

TEST_F(MeshFileTest, SaveOfEmptyMeshIsTheBareHeader) {
    FileMesh mesh;
    const std::string out = directory.File("empty.msh");
    ASSERT_TRUE(mesh.Save(out.c_str()));
    // Spelled out instead of using Header(0), so that a mistake in the helper's byte order or in
    // the magic constant can't hide here.
    EXPECT_EQ(ReadBytes(out), (Bytes{0x01, 0x00, 0x11, 0x11, 0x00, 0x00, 0x00, 0x00}));
}

// Random records hold NaNs with payloads, infinities, odd w values and
// reserved words: all must come back bit for bit.
TEST_F(MeshFileTest, SaveReproducesLoadedFileByteForByte) {
    const Bytes original = Concat(Header(50), Records(50, 42));
    FileMesh mesh;
    ASSERT_TRUE(mesh.Load(Write("original.msh", original).c_str()));
    const std::string out = directory.File("copy.msh");
    // 7200 bytes against the 6008 to be saved; a save that did not shorten the file would leave
    // 1192 old bytes at the end.
    WriteBytes(out, Records(60, 1));  // a longer file to be replaced, not appended to
    ASSERT_TRUE(mesh.Save(out.c_str()));
    EXPECT_EQ(ReadBytes(out), original);
    EXPECT_EQ(mesh.triangleCount, 50);

    FileMesh reloaded;
    ASSERT_TRUE(reloaded.Load(out.c_str()));
    EXPECT_EQ(TrianglesAsBytes(reloaded), TrianglesAsBytes(mesh));
}

TEST_F(MeshFileTest, FieldsAreLittleEndianInVertexOrder) {
    Triangle triangle;
    triangle.vertices[1].position = Vector4{1.0f, 2.0f, 3.0f, 4.0f};
    triangle.vertices[1].normal = Vector4{0.0f, 0.0f, -1.0f, 0.5f};
    triangle.vertices[1].reserved[0] = 0xA1B2C3D4u;
    FileMesh mesh;
    // triangleCount stays 0 here, yet the file must hold one record: the save goes by the list.
    mesh.triangles.push_back(triangle);
    const std::string out = directory.File("one.msh");
    ASSERT_TRUE(mesh.Save(out.c_str()));
    const Bytes bytes = ReadBytes(out);
    // Must stop the test on failure, as the iterators below would run past the end of a shorter
    // file.
    ASSERT_EQ(bytes.size(), 8u + 120u);
    // Header, then the first vertex. 1.0f is 0x3F800000, so its low byte comes first as 00 00 80
    // 3F.
    const std::size_t vertex1 = 8 + 40;
    EXPECT_EQ(Bytes(bytes.begin() + vertex1, bytes.begin() + vertex1 + 4), (Bytes{0x00, 0x00, 0x80, 0x3F}));
    // The normal's z: 16 bytes of position, then two floats of 4 bytes.
    EXPECT_EQ(Bytes(bytes.begin() + vertex1 + 24, bytes.begin() + vertex1 + 28),
              (Bytes{0x00, 0x00, 0x80, 0xBF}));
    EXPECT_EQ(Bytes(bytes.begin() + vertex1 + 32, bytes.begin() + vertex1 + 36),
              (Bytes{0xD4, 0xC3, 0xB2, 0xA1}));
}

TEST_F(MeshFileTest, SaveThatCannotOpenWritesNothing) {
    FileMesh mesh;
    const std::string out = directory.File("no/such/folder/out.msh");
    EXPECT_FALSE(mesh.Save(out.c_str()));
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Data that never reaches the device is a failure, not a success.
TEST_F(MeshFileTest, SaveToFullDeviceFails) {
    FileMesh mesh;
    // This device opens normally and fails writes with ENOSPC. With buffered output, the eight
    // header bytes may meet that error only when they are flushed.
    EXPECT_FALSE(mesh.Save("/dev/full"));
}

// A write that fails part-way must not destroy the file that was there.
TEST_F(MeshFileTest, FailedSaveKeepsExistingFile) {
    const Bytes earlier = Concat(Header(1), Records(1, 3));
    const std::string out = Write("keep.msh", earlier);
    FileMesh mesh;
    // 4808 bytes when saved, well past the limit set below.
    ASSERT_TRUE(mesh.Load(Write("big.msh", Concat(Header(40), Records(40, 5))).c_str()));

    // Writes past 1 KiB now fail (EFBIG) instead of raising SIGXFSZ.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Only the soft limit goes down; a process without privileges may raise it again up to the
    // hard limit, but could not restore a lowered hard one.
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = mesh.Save(out.c_str());
    // The limit holds for the whole process, so it is lifted before the checks and later tests
    // write anything.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(out), earlier);
    const auto files = std::distance(std::filesystem::directory_iterator(directory.path()),
                                     std::filesystem::directory_iterator());
    // The two are keep.msh and big.msh.
    EXPECT_EQ(files, 2) << "no temporary file is left behind";
}

// A save through a symbolic link writes the file at the end of the links,
// which stay links; nothing is left in either folder.
TEST_F(MeshFileTest, SaveThroughSymbolicLinksWritesTheLinkedFile) {
    namespace fs = std::filesystem;
    const Bytes saved = Concat(Header(2), Records(2, 11));
    FileMesh mesh;
    ASSERT_TRUE(mesh.Load(Write("source.msh", saved).c_str()));
    const fs::path root = directory.path();
    fs::create_directories(root / "models");
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
        std::string saveTo, linkedFile;
    } cases[] = {
        {"relative link into a folder", {{"link.msh", "models/real.msh"}}, "link.msh", "models/real.msh"},
        {"chain of an absolute and a relative link",
         {{"first.msh", (root / "models/second.msh").string()}, {"models/second.msh", "real.msh"}},
         "first.msh", "models/real.msh"},
        {"link to a file not there yet", {{"dangling.msh", "models/new.msh"}}, "dangling.msh", "models/new.msh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back a bare header, so that the previous case's result can't pass for this one's.
        WriteBytes((root / "models/real.msh").string(), Header(0));
        // The target is stored as given and need not exist. A relative one counts from the link's
        // own folder: models/second.msh holding real.msh leads to models/real.msh, not to a file
        // in root.
        for (const auto& [link, target] : c.links) fs::create_symlink(target, root / link);

        ASSERT_TRUE(mesh.Save((root / c.saveTo).c_str()));
        EXPECT_EQ(ReadBytes((root / c.linkedFile).string()), saved);
        for (const auto& [link, target] : c.links) {
            EXPECT_TRUE(fs::is_symlink(root / link)) << link;
            EXPECT_EQ(fs::read_symlink(root / link), target) << link;
            // Removes the link itself, not the file it leads to.
            fs::remove(root / link);
        }
        fs::remove(root / "models/new.msh");
        // Both folders are searched, as a temporary file could be left beside the link or beside
        // its target.
        for (const fs::path& folder : {root, root / "models"}) {
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
        }
    }

    // A loop of links designates no file: the save fails and the links stay.
    fs::create_symlink("loop-b.msh", root / "loop-a.msh");
    fs::create_symlink("loop-a.msh", root / "loop-b.msh");
    EXPECT_FALSE(mesh.Save((root / "loop-a.msh").c_str()));
    EXPECT_TRUE(fs::is_symlink(root / "loop-a.msh"));
    EXPECT_EQ(fs::read_symlink(root / "loop-a.msh"), "loop-b.msh");
}

}  // namespace
