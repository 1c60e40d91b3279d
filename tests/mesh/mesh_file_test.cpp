// The mesh file format: reading, writing, and what each kind of bad file
// leaves behind, on every system. No GL.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <vector>

#include "mesh_file_fixture.h"

namespace {

// Failures before the records: the earlier mesh keeps its triangles, and
// the reason tells a missing file from one that is no mesh file.
TEST_F(MeshFileTest, FileWithoutValidHeaderLeavesMeshUnchanged) {
    const Bytes earlier = Records(2, 1);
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
        std::filesystem::remove(path);
        if (c.bytes) WriteBytes(path, *c.bytes);
        const Status loaded = mesh.Load(path.c_str());
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.reason(), c.bytes ? "is not a mesh file (no magic or no count)"
                                           : "cannot open it: " + std::string(std::strerror(ENOENT)));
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
    const Bytes allButLastByte(all.begin(), all.end() - 1);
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
        ASSERT_TRUE(mesh.Load(Write("earlier.msh", Concat(Header(4), Records(4, 99))).c_str()));
        const Status loaded = mesh.Load(Write("case.msh", c.bytes).c_str());
        EXPECT_EQ(bool(loaded), c.loaded);
        EXPECT_EQ(loaded.reason(), c.loaded ? "" : "is not a complete mesh file");
        EXPECT_EQ(mesh.triangleCount, c.triangleCount);
        EXPECT_EQ(TrianglesAsBytes(mesh), Bytes(all.begin(), all.begin() + 120 * c.triangles))
            << "the earlier triangles are replaced by the whole records read";
    }
}

TEST_F(MeshFileTest, SaveAfterNegativeCountWritesZero) {
    FileMesh mesh;
    ASSERT_TRUE(mesh.Load(Write("negative.msh", Header(0xFFFFFFFFu)).c_str()));
    const std::string out = directory.File("out.msh");
    ASSERT_TRUE(mesh.Save(out.c_str()));
    EXPECT_EQ(ReadBytes(out), Header(0));
    EXPECT_EQ(mesh.triangleCount, 0);
}

TEST_F(MeshFileTest, SaveOfEmptyMeshIsTheBareHeader) {
    FileMesh mesh;
    const std::string out = directory.File("empty.msh");
    ASSERT_TRUE(mesh.Save(out.c_str()));
    EXPECT_EQ(ReadBytes(out), (Bytes{0x01, 0x00, 0x11, 0x11, 0x00, 0x00, 0x00, 0x00}));
}

// Random records hold NaNs with payloads, infinities, odd w values and
// reserved words: all must come back bit for bit.
TEST_F(MeshFileTest, SaveReproducesLoadedFileByteForByte) {
    const Bytes original = Concat(Header(50), Records(50, 42));
    FileMesh mesh;
    ASSERT_TRUE(mesh.Load(Write("original.msh", original).c_str()));
    const std::string out = directory.File("copy.msh");
    WriteBytes(out, Records(60, 1));  // a longer file to be replaced, not appended to
    ASSERT_TRUE(mesh.Save(out.c_str()));
    EXPECT_EQ(ReadBytes(out), original);
    EXPECT_EQ(mesh.triangleCount, 50);

    FileMesh reloaded;
    ASSERT_TRUE(reloaded.Load(out.c_str()));
    EXPECT_EQ(TrianglesAsBytes(reloaded), TrianglesAsBytes(mesh));
}

// Records go to and from the file in blocks: a file of many more than one
// block holds (reads of 64 KiB, writes of 1 MiB) keeps every record, and a
// record cut short in a later block leaves all the whole ones before it.
TEST_F(MeshFileTest, FilesOfManyBlocksKeepEveryRecord) {
    constexpr int kRecords = 20000;
    const Bytes records = Records(kRecords, 5);
    const Bytes original = Concat(Header(kRecords), records);
    FileMesh mesh;
    ASSERT_TRUE(mesh.Load(Write("large.msh", original).c_str()));
    EXPECT_EQ(TrianglesAsBytes(mesh), records);
    const std::string out = directory.File("copy.msh");
    ASSERT_TRUE(mesh.Save(out.c_str()));
    EXPECT_EQ(ReadBytes(out), original);

    FileMesh cut;
    EXPECT_FALSE(cut.Load(Write("cut.msh", Bytes(original.begin(), original.end() - 1)).c_str()));
    EXPECT_EQ(TrianglesAsBytes(cut), Bytes(records.begin(), records.end() - 120));
}

TEST_F(MeshFileTest, FieldsAreLittleEndianInVertexOrder) {
    Triangle triangle;
    triangle.vertices[1].position = Vector4{1.0f, 2.0f, 3.0f, 4.0f};
    triangle.vertices[1].normal = Vector4{0.0f, 0.0f, -1.0f, 0.5f};
    triangle.vertices[1].reserved[0] = 0xA1B2C3D4u;
    FileMesh mesh;
    mesh.triangles.push_back(triangle);
    const std::string out = directory.File("one.msh");
    ASSERT_TRUE(mesh.Save(out.c_str()));
    const Bytes bytes = ReadBytes(out);
    ASSERT_EQ(bytes.size(), 8u + 120u);
    const std::size_t vertex1 = 8 + 40;
    EXPECT_EQ(Bytes(bytes.begin() + vertex1, bytes.begin() + vertex1 + 4), (Bytes{0x00, 0x00, 0x80, 0x3F}));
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

// Names are UTF-8 on every system: the file on disk has the name's
// characters, not the name's bytes read in another code page.
TEST_F(MeshFileTest, NonAsciiNamesSaveAndLoadTheNamedFile) {
    namespace fs = std::filesystem;
    const Bytes saved = Concat(Header(2), Records(2, 21));
    FileMesh mesh;
    ASSERT_TRUE(mesh.Load(Write("source.msh", saved).c_str()));
    const struct {
        const char* name;
        const char* folder;  // UTF-8, made first; empty for the test's own
        const char* file;    // UTF-8
    } cases[] = {
        {"accented Latin", "", "caf\xc3\xa9.msh"},
        {"Cyrillic folder, Greek file", "\xd0\xbc\xd0\xbe\xd0\xb4\xd0\xb5\xd0\xbb\xd0\xb8",
         "\xce\xbc\xce\xbf\xce\xbd\xcf\x84\xce\xad\xce\xbb\xce\xbf.msh"},
        {"beyond the basic plane", "", "\xf0\x9f\x8e\xa8.msh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = fs::path(directory.path()) / fs::u8path(c.folder);
        fs::create_directories(folder);
        std::string name = directory.path() + "/";
        if (*c.folder) name += std::string(c.folder) + "/";
        name += c.file;
        ASSERT_TRUE(mesh.Save(name.c_str()));
        EXPECT_TRUE(fs::is_regular_file(folder / fs::u8path(c.file)));
        FileMesh reloaded;
        ASSERT_TRUE(reloaded.Load(name.c_str()));
        EXPECT_EQ(TrianglesAsBytes(reloaded), TrianglesAsBytes(mesh));
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().u8string().find(".tmp-"), std::string::npos) << "left behind";
        fs::remove(folder / fs::u8path(c.file));
    }
}

// A folder is no file to replace: the save fails and leaves it as it was.
TEST_F(MeshFileTest, SaveOntoAFolderFailsAndLeavesNothingBehind) {
    namespace fs = std::filesystem;
    FileMesh mesh;
    const std::string folder = directory.File("folder.msh");
    fs::create_directory(folder);
    EXPECT_FALSE(mesh.Save(folder.c_str()));
    EXPECT_TRUE(fs::is_directory(folder));
    const auto files = std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator());
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

// The header's count is a promise the writer holds its records to; given
// exactly that many, in blocks of any size, it writes what a Save writes.
TEST_F(MeshFileTest, AWriterTakesExactlyTheRecordsItsHeaderCounts) {
    const Bytes saved = Concat(Header(3), Records(3, 7));
    FileMesh mesh;
    ASSERT_TRUE(mesh.Load(Write("source.msh", saved).c_str()));
    const std::vector<Triangle> records(mesh.triangles.begin(), mesh.triangles.end());
    struct Case {
        std::int32_t counted;
        std::size_t added;
        const char* failure;  // of Add when it takes more, else of Finish; null for none
    };
    for (const Case& c : {Case{4, 3, "cannot write it: fewer records than its header counts"},
                          Case{2, 3, "cannot write it: more records than its header counts"}, Case{3, 3, nullptr}}) {
        SCOPED_TRACE(c.counted);
        const std::string name = directory.File("written.msh");
        std::FILE* stream = std::fopen(name.c_str(), "wb");
        ASSERT_NE(stream, nullptr);
        {
            MeshFileWriter writer(stream, c.counted);
            ASSERT_TRUE(writer.opened());
            const Status added = writer.Add(records.data(), 1);
            ASSERT_TRUE(added);
            const Status rest = writer.Add(records.data() + 1, c.added - 1);
            const Status finished = rest ? writer.Finish() : rest;
            EXPECT_EQ(bool(finished), c.failure == nullptr);
            if (c.failure) {
                EXPECT_EQ(finished.reason(), c.failure);
            }
        }
        EXPECT_EQ(std::fclose(stream), 0) << "the stream stays the caller's";
        if (!c.failure) {
            EXPECT_EQ(ReadBytes(name), saved);
        }
    }
}

}  // namespace
