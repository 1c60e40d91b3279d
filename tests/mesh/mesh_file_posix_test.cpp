// The mesh file's safe save where the system has symbolic links, devices,
// file size limits and calls that this program can make fail (POSIX).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

#include "mesh_file_fixture.h"

namespace {

// The save's last steps, each of which a test can make fail once.
enum class Step { kDataSync, kRename, kFolderSync };

std::optional<Step> failingStep;
int failingError = 0;
bool faultMet = false;

bool FailsNow(Step step) {
    if (failingStep != step) return false;
    failingStep.reset();
    faultMet = true;
    errno = failingError;
    return true;
}

template <typename Function>
Function* Real(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// These stand in for the C library's in all code linked into this program,
// the save's too: the disk's failures, which no folder's permissions bring
// about for root, come at the step a test picks.
extern "C" int fsync(int fd) {
    struct stat info;
    const bool folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    if (FailsNow(folder ? Step::kFolderSync : Step::kDataSync)) return -1;
    static const auto real = Real<int(int)>("fsync");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    if (FailsNow(Step::kRename)) return -1;
    static const auto real = Real<int(const char*, const char*)>("rename");
    return real(from, to);
}

namespace {

// Data that never reaches the device is a failure, not a success.
TEST_F(MeshFileTest, SaveToFullDeviceFails) {
    FileMesh mesh;
    const Status saved = mesh.Save("/dev/full");
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.reason(), "cannot write it: " + std::string(std::strerror(ENOSPC)));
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
    const Status saved = mesh.Save(out.c_str());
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

// Every name under root, links not followed.
std::set<std::string> NamesUnder(const std::filesystem::path& root) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        names.insert(entry.path().lexically_relative(root).string());
    return names;
}

// A save is a success only when its last step is: before the rename a
// failure keeps the old file, after it the new data is in place; either way
// no temporary file is left and a link stays a link.
TEST_F(MeshFileTest, SaveWhoseLastStepsFailReportsIt) {
    namespace fs = std::filesystem;
    const Bytes earlier = Concat(Header(1), Records(1, 3));
    const Bytes saved = Concat(Header(2), Records(2, 11));
    FileMesh mesh;
    ASSERT_TRUE(mesh.Load(Write("source.msh", saved).c_str()));
    const struct {
        const char* name;
        Step step;
        int error;
        bool throughLink;  // link.msh designates models/real.msh
        bool newDataInPlace;
    } cases[] = {
        {"the data's sync", Step::kDataSync, ENOSPC, false, false},
        {"the rename", Step::kRename, EIO, false, false},
        {"the folder's sync", Step::kFolderSync, EIO, false, true},
        {"the rename through a link", Step::kRename, EIO, true, false},
        {"the folder's sync through a link", Step::kFolderSync, EIO, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory folder;
        const fs::path root = folder.path();
        fs::create_directory(root / "models");
        const fs::path file = root / "models/real.msh";
        WriteBytes(file.string(), earlier);
        if (c.throughLink) fs::create_symlink("models/real.msh", root / "link.msh");
        const std::set<std::string> before = NamesUnder(root);

        failingStep = c.step;
        failingError = c.error;
        faultMet = false;
        const Status result = mesh.Save((root / (c.throughLink ? "link.msh" : "models/real.msh")).c_str());
        failingStep.reset();

        EXPECT_TRUE(faultMet) << "the save must go through this program's fsync and rename";
        EXPECT_FALSE(result);
        EXPECT_EQ(result.reason(), "cannot write it: " + std::string(std::strerror(c.error)));
        EXPECT_EQ(ReadBytes(file.string()), c.newDataInPlace ? saved : earlier);
        EXPECT_EQ(NamesUnder(root), before) << "no temporary file is left and nothing else changed";
        EXPECT_EQ(fs::is_symlink(root / "link.msh"), c.throughLink);
    }
}

}  // namespace
