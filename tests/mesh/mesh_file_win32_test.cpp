// The mesh file's safe save on Windows, where a file held open without
// delete sharing can't be replaced.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>

#include "mesh_file_fixture.h"

namespace {

// The replace fails: the target keeps its bytes and the temporary file goes.
TEST_F(MeshFileTest, SaveOverAFileHeldOpenKeepsItAndLeavesNothingBehind) {
    const Bytes earlier = Concat(Header(1), Records(1, 3));
    const std::string out = Write("held.msh", earlier);
    FileMesh mesh;
    ASSERT_TRUE(mesh.Load(Write("source.msh", Concat(Header(3), Records(3, 5))).c_str()));

    std::FILE* held = std::fopen(out.c_str(), "rb");  // shares reading and writing, not deleting
    ASSERT_NE(held, nullptr);
    const Status saved = mesh.Save(out.c_str());
    std::fclose(held);

    EXPECT_FALSE(saved);
    // The rename's error is Windows' own, not a stale errno.
    EXPECT_EQ(saved.reason().rfind("cannot write it: Windows error ", 0), 0u) << saved.reason();
    EXPECT_EQ(ReadBytes(out), earlier);
    const auto files = std::distance(std::filesystem::directory_iterator(directory.path()),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(files, 2) << "no temporary file is left behind";
}

}  // namespace
