// The mesh file's safe save where the system has symbolic links, devices and
// file size limits (POSIX).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <iterator>

#include "mesh_file_fixture.h"

namespace {

// Data that never reaches the device is a failure, not a success.
TEST_F(MeshFileTest, SaveToFullDeviceFails) {
    FileMesh mesh;
    EXPECT_FALSE(mesh.Save("/dev/full"));
}

// A write that fails part-way must not destroy the file that was there.
TEST_F(MeshFileTest, FailedSaveKeepsExistingFile) {
    const Bytes earlier = Concat(Header(1), Records(1, 3));
    const std::string out = Write("keep.msh", earlier);
    FileMesh mesh;
    ASSERT_TRUE(mesh.Load(Write("big.msh", Concat(Header(40), Records(40, 5))).c_str()));

    // Writes past 1 KiB now fail (EFBIG) instead of raising SIGXFSZ.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = mesh.Save(out.c_str());
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(out), earlier);
    const auto files = std::distance(std::filesystem::directory_iterator(directory.path()),
                                     std::filesystem::directory_iterator());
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
        WriteBytes((root / "models/real.msh").string(), Header(0));
        for (const auto& [link, target] : c.links) fs::create_symlink(target, root / link);

        ASSERT_TRUE(mesh.Save((root / c.saveTo).c_str()));
        EXPECT_EQ(ReadBytes((root / c.linkedFile).string()), saved);
        for (const auto& [link, target] : c.links) {
            EXPECT_TRUE(fs::is_symlink(root / link)) << link;
            EXPECT_EQ(fs::read_symlink(root / link), target) << link;
            fs::remove(root / link);
        }
        fs::remove(root / "models/new.msh");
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
