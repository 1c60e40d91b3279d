// The msh tool, run as a user runs it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <sstream>
#include <tuple>

#include "bitmap_image.h"
#include "byte_files.h"
#include "fixtures.h"
#include "mesh_file.h"
#include "msh_run.h"
#include "temporary_directory.h"

namespace {

struct Point {
    double x, y, z;
};
Point Sub(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point Cross(Point a, Point b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

TEST(MshTool, CylinderIsClosedWithOutwardFrontFacesAndUnitNormals) {
    TemporaryDirectory directory;
    const std::string path = directory.File("c.msh");
    ASSERT_EQ(RunMsh({"cylinder", path}).status, 0);
    std::list<Triangle> triangles;
    std::int32_t count = 0;
    ASSERT_TRUE(ReadMeshFile(path.c_str(), triangles, count));
    ASSERT_GT(triangles.size(), 100u) << "fine enough for round bands";

    using Key = std::tuple<float, float, float>;
    std::map<std::pair<Key, Key>, int> directedEdges;
    for (const Triangle& t : triangles) {
        const Point faceNormal = Cross(Sub(t.vertices[1].position, t.vertices[0].position),
                                       Sub(t.vertices[2].position, t.vertices[0].position));
        for (const Vertex& v : t.vertices) {
            const Vector4& n = v.normal;
            EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-5);
            // Counter-clockwise seen from outside: the winding agrees with the normal.
            EXPECT_GT(faceNormal.x * n.x + faceNormal.y * n.y + faceNormal.z * n.z, 0.0);
            // Seen from 3 units through a frustum of half-width 1 at distance
            // 1, it must stay well inside the near plane whichever way it turns.
            EXPECT_LT(std::sqrt(double(v.position.x) * v.position.x + double(v.position.y) * v.position.y +
                                double(v.position.z) * v.position.z),
                      1.9);
        }
        for (int i = 0; i < 3; ++i) {
            const Vector4& a = t.vertices[i].position;
            const Vector4& b = t.vertices[(i + 1) % 3].position;
            ++directedEdges[{Key{a.x, a.y, a.z}, Key{b.x, b.y, b.z}}];
        }
    }
    // Closed and consistently wound: every edge is met once each way.
    for (const auto& [edge, count] : directedEdges) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(directedEdges.count({edge.second, edge.first}), 1u);
    }
}

TEST(MshTool, InfoDescribesGoodAndBadFiles) {
    TemporaryDirectory directory;
    std::vector<Triangle> triangles = FacingSquare(0, 0, 1, 0.5f);  // normals not of unit length
    triangles.push_back(FacingSquare(4, 2, 1, 1.0f)[0]);
    triangles.back().vertices[2].normal.x = std::nanf("");
    ASSERT_TRUE(WriteTrianglesFile(directory.File("m.msh"), triangles));
    Bytes bytes = ReadBytes(directory.File("m.msh"));
    bytes.resize(bytes.size() - 1);
    WriteBytes(directory.File("cut.msh"), bytes);
    WriteBytes(directory.File("junk.msh"), {1, 2, 3, 4, 5, 6, 7, 8});

    const RunResult good = RunMsh({"info", directory.File("m.msh")});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.output,
              "header count: 3\n"
              "whole records read: 3\n"
              "bounding box: (-1, -1, 0) to (5, 3, 0)\n"
              "normals not of unit length: 6\n"
              "normals not finite: 1\n");

    const RunResult cut = RunMsh({"info", directory.File("cut.msh")});
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.output.find("header count: 3\nwhole records read: 2\n"), std::string::npos) << cut.output;
    EXPECT_NE(cut.output.find("msh: " + directory.File("cut.msh") + ": is not a complete mesh file\n"), std::string::npos)
        << cut.output;

    ASSERT_EQ(mkfifo(directory.File("fifo.msh").c_str(), 0600), 0);  // nobody writes to it: reading it would wait
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } failures[] = {
        {{"info", directory.File("junk.msh")}, "msh: " + directory.File("junk.msh") + ": is not a mesh file (no magic or no count)"},
        {{"info", directory.File("missing.msh")},
         "msh: " + directory.File("missing.msh") + ": cannot open it: No such file or directory"},
        {{"info", directory.File("fifo.msh")}, "msh: " + directory.File("fifo.msh") + ": is not a regular file"},
        {{"cylinder", directory.File("no/folder/c.msh")},
         "msh: " + directory.File("no/folder/c.msh") + ": cannot write it: No such file or directory"},
        {{"ramp", directory.File("no/folder/r.dib")},
         "msh: " + directory.File("no/folder/r.dib") + ": cannot write it: No such file or directory"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.arguments[0] + " " + f.arguments[1]);
        const RunResult r = RunMsh(f.arguments);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, f.line + "\n");
    }
}

// Each level picks texel floor(level * width): the three must differ, and the
// ramp must be a width OpenGL 1.1 accepts.
TEST(MshTool, RampHoldsThreeBandColoursAtTheLevelsTexels) {
    TemporaryDirectory directory;
    ASSERT_EQ(RunMsh({"ramp", directory.File("r.dib")}).status, 0);
    const auto image = LoadBitmapImage(directory.File("r.dib").c_str());
    ASSERT_TRUE(image);
    const int width = image->width;
    EXPECT_EQ(width & (width - 1), 0) << "a power of two";
    auto texel = [&](double level) {
        const int i = int(level * width);
        const unsigned char* p = &image->pixels[std::size_t(i) * 3];
        return std::make_tuple(p[0], p[1], p[2]);
    };
    EXPECT_NE(texel(0.0), texel(0.3));
    EXPECT_NE(texel(0.3), texel(0.6));
    EXPECT_NE(texel(0.0), texel(0.6));
}

// A file that is there and is no regular file is written as it is, but a
// FIFO is opened without waiting for a reader: with none, the write fails at
// once instead of hanging (timeout, 124, says it hung).
TEST(MshTool, AFifoThatNoOneReadsFailsTheWriteAtOnce) {
    TemporaryDirectory directory;
    const struct {
        const char* command;
        const char* out;
    } cases[] = {{"cylinder", "fifo.msh"}, {"ramp", "fifo.dib"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string out = directory.File(c.out);
        ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
        const RunResult r = RunProgram({"timeout", "60", MSH_PATH, c.command, out});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, "msh: " + out + ": cannot write it: " + std::strerror(ENXIO) + "\n");
        EXPECT_TRUE(std::filesystem::is_fifo(out));
    }
}

// strace's lines, and the value after a call's final "=".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
std::string ResultOf(const std::string& call) { return call.substr(call.rfind("= ") + 2); }
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// What a save promises, seen in the system calls it makes: the data reaches
// the disk before the rename, and the folder that holds the new name after;
// through a link, that is the linked file's folder.
TEST(MshTool, SaveSyncsTheDataBeforeTheRenameAndTheFolderAfterIt) {
    const struct {
        const char* name;
        std::string saveTo, written, folder;  // relative to the test's folder
    } cases[] = {
        {"a file", "c.msh", "c.msh", ""},
        {"a link into another folder", "link.msh", "models/real.msh", "/models"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        std::filesystem::create_directory(directory.File("models"));
        std::filesystem::create_symlink("models/real.msh", directory.File("link.msh"));
        const std::string written = directory.File(c.written), trace = directory.File("trace.txt");
        // LeakSanitizer (in the sanitized build) cannot run under ptrace.
        RunOptions options;
        options.set = {{"ASAN_OPTIONS", "detect_leaks=0"}};
        const RunResult traced = RunProgram(
            {"strace", "-o", trace, "-e", "trace=openat,linkat,fsync,rename", MSH_PATH, "cylinder",
             directory.File(c.saveTo)},
            options);
        ASSERT_EQ(traced.status, 0) << traced.output;
        const Bytes traceBytes = ReadBytes(trace);
        const std::string calls(traceBytes.begin(), traceBytes.end());

        const std::vector<std::string> lines = Lines(calls);
        // The first line from `from` on that starts with start and returned
        // the given result (any, when empty), or lines.size().
        auto find = [&](std::size_t from, const std::string& start, const std::string& result = "") {
            for (std::size_t i = from; i < lines.size(); ++i)
                if (StartsWith(lines[i], start) && (result.empty() || ResultOf(lines[i]) == result)) return i;
            return lines.size();
        };
        // The temporary file: one with no name yet in the folder (O_TMPFILE),
        // or where the file system has none, a named one.
        const std::string folder = directory.path() + c.folder;
        std::size_t openTemporary = find(0, "openat(AT_FDCWD, \"" + folder + "\", O_WRONLY|O_CLOEXEC|O_TMPFILE");
        if (openTemporary == lines.size()) openTemporary = find(0, "openat(AT_FDCWD, \"" + written + ".tmp-");
        ASSERT_LT(openTemporary, lines.size()) << calls;
        const std::size_t rename = find(openTemporary, "rename(\"" + written + ".tmp-", "0");
        ASSERT_LT(rename, lines.size()) << calls;
        EXPECT_LT(find(openTemporary, "fsync(" + ResultOf(lines[openTemporary]) + ")", "0"), rename)
            << "the temporary file synced before the rename:\n" << calls;
        const std::size_t openFolder = find(rename, "openat(AT_FDCWD, \"" + folder + "\", O_RDONLY");
        ASSERT_LT(openFolder, lines.size()) << calls;
        EXPECT_LT(find(openFolder, "fsync(" + ResultOf(lines[openFolder]) + ")", "0"), lines.size())
            << "the folder synced after the rename:\n" << calls;
    }
}

}  // namespace

// A save whose writes fail (a file size limit of 0, with SIGXFSZ ignored so
// that write returns EFBIG) leaves the file that was there as it was, and
// nothing beside it.
TEST(MshTool, FailedWriteKeepsTheExistingFile) {
    const struct {
        const char* command;
        const char* file;
    } cases[] = {
        {"ramp", "out.dib"},
        {"cylinder", "out.msh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        TemporaryDirectory directory;
        const std::string path = directory.File(c.file);
        const Bytes earlier = {'a', 'n', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'f', 'i', 'l', 'e'};
        WriteBytes(path, earlier);
        RunOptions options;
        options.limits = {{RLIMIT_FSIZE, 0}};
        options.ignoredSignals = {SIGXFSZ};
        const RunResult r = RunMsh({c.command, path}, options);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, "msh: " + path + ": cannot write it: File too large\n");
        EXPECT_EQ(ReadBytes(path), earlier);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{c.file}) << "no temporary file is left";
    }
}
