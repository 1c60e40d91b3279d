// Mesh, the viewer's mesh: a new one is empty, and Load and Save are the
// mesh file's reading and writing on its own list and count.
#include <gtest/gtest.h>

#include "byte_files.h"
#include "fixtures.h"
#include "mesh.h"
#include "temporary_directory.h"

namespace {

TEST(Mesh, NewMeshIsEmptyWithDefaultLight) {
    Mesh mesh;
    EXPECT_TRUE(mesh.triangles.empty());
    EXPECT_EQ(mesh.triangleCount, 0);
    EXPECT_EQ(mesh.lightDirection.x, 0.0f);
    EXPECT_EQ(mesh.lightDirection.z, 0.0f);
    EXPECT_EQ(mesh.lightDirection.w, 1.0f);
}

TEST(Mesh, LoadAndSaveReadAndWriteTheMeshFile) {
    TemporaryDirectory directory;
    const std::vector<Triangle> squares = FacingSquare(0.5f, -0.5f, 1.0f, 0.7f);
    ASSERT_TRUE(WriteTrianglesFile(directory.File("in.msh"), squares));
    Mesh mesh;
    ASSERT_TRUE(mesh.Load(directory.File("in.msh").c_str()));
    EXPECT_EQ(mesh.triangleCount, 2);
    ASSERT_EQ(mesh.triangles.size(), 2u);
    EXPECT_EQ(mesh.triangles.back().vertices[1].position.x, squares[1].vertices[1].position.x);

    mesh.triangles.pop_front();
    ASSERT_TRUE(mesh.Save(directory.File("out.msh").c_str()));
    EXPECT_EQ(mesh.triangleCount, 1);
    const Bytes written = ReadBytes(directory.File("out.msh"));
    EXPECT_EQ(written.size(), 8u + 120u);

    EXPECT_FALSE(mesh.Load(directory.File("missing.msh").c_str()));
    EXPECT_EQ(mesh.triangles.size(), 1u) << "a failed open leaves the mesh as it was";
}

}  // namespace
