// Opening another model while the viewer runs, and making its ramp again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "banded_ramp.h"
#include "fixtures.h"
#include "globals.h"
#include "opengl.h"
#include "scene.h"
#include "shade_ramp.h"
#include "temporary_directory.h"
#include "test_window.h"
#include "window_program.h"

namespace {

// A file that fails to load must leave the model on screen as it was: the
// mesh's own Load empties it first.
TEST(OpenModel, ReplacesTheMeshOnlyWithOneReadWhole) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    OpenTestWindowOnce("Open model test");
    TemporaryDirectory folder;
    const std::string shown = folder.File("shown.msh");
    ASSERT_TRUE(WriteTrianglesFile(shown, FacingSquare(0, 0, 1, 1)));
    ASSERT_TRUE(OpenMeshFile(shown.c_str()));
    ASSERT_EQ(g_mesh.triangles.size(), 2u);
    ASSERT_EQ(g_mesh.triangleCount, 2);

    for (const UnloadableMeshFile& file : UnloadableMeshFiles()) {
        SCOPED_TRACE(file.name);
        const std::string path = folder.File(file.name);
        if (file.bytes) WriteBytes(path, *file.bytes);
        EXPECT_FALSE(OpenMeshFile(path.c_str()));
        EXPECT_EQ(g_mesh.triangles.size(), 2u);
        EXPECT_EQ(g_mesh.triangleCount, 2);
        EXPECT_EQ(g_mesh.triangles.front().vertices[0].normal.z, 1.0f);
    }

    std::vector<Triangle> four = FacingSquare(0, 0, 1, -1);
    const std::vector<Triangle> more = FacingSquare(2, 0, 1, -1);
    four.insert(four.end(), more.begin(), more.end());
    const std::string next = folder.File("next.msh");
    ASSERT_TRUE(WriteTrianglesFile(next, four));
    EXPECT_TRUE(OpenMeshFile(next.c_str()));
    EXPECT_EQ(g_mesh.triangles.size(), 4u);
    EXPECT_EQ(g_mesh.triangleCount, 4);
    EXPECT_EQ(g_mesh.triangles.front().vertices[0].normal.z, -1.0f);
}

// A ramp made again from a new file, into a texture that
// takes the place of the one before.
TEST(OpenModel, TheRampMadeAgainTakesTheNewFileInPlaceOfTheOld) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    OpenTestWindowOnce("Open model test");
    TemporaryDirectory folder;
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    const RampBands bands[] = {{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}},
                               {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}}};
    GLuint before = 0;
    for (const RampBands& shown : bands) {
        ASSERT_TRUE(WriteRampFile(kRampFileName, shown));
        LoadShadeRamp();
        ASSERT_TRUE(g_rampImage);
        // Deleted, its name may come back; kept, it could not.
        if (before != 0 && before != g_rampTexture) {
            EXPECT_FALSE(glIsTexture(before)) << "the old ramp is kept";
        }
        before = g_rampTexture;
        unsigned char texels[kRampWidth * 3];
        glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
        EXPECT_EQ(texels[0], shown.dark.red);
        EXPECT_EQ(texels[2], shown.dark.blue);
        EXPECT_EQ(texels[3 * (kRampWidth - 1)], shown.bright.red);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ASSERT_EQ(chdir("/"), 0);  // before the folder goes
}

}  // namespace
