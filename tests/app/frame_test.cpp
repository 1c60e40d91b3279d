// What a frame leaves in GL: the model turned as its normals are turned.
#include <gtest/gtest.h>

#include <string>

#include "cel_shading.h"
#include "globals.h"
#include "opengl.h"
#include "scene.h"
#include "test_window.h"
#include "window_program.h"

namespace {

// The model-view matrix after DisplayFrame is the translation times the
// model's rotation; its upper 3 x 3 must be the rotation the shading gives
// the normals, or bands and silhouette turn different ways. Angles where
// the two orders of the turns differ.
TEST(Frame, ModelAndNormalsTurnTheSameWay) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    OpenTestWindowOnce("Frame test");
    Reshape(kTestWindowSize, kTestWindowSize);
    const struct {
        float y, x;
    } angles[] = {{30, 40}, {90, 90}, {350, 10}, {120, 250}};
    for (const auto& a : angles) {
        SCOPED_TRACE("Y " + std::to_string(a.y) + ", X " + std::to_string(a.x));
        g_rotationY = a.y;
        g_rotationX = a.x;
        DisplayFrame();
        GLfloat modelView[16];  // column-major
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(modelView[4 * c + r], g_normalRotation.m[4 * r + c], 1e-5) << r << ", " << c;
        EXPECT_EQ(modelView[14], -3.0f) << "the model 3 units ahead";
    }
    g_rotationY = g_rotationX = 0;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
