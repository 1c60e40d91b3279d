// What the shading sends to OpenGL and what it leaves behind, in a real Mesa
// context in a real window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "banded_ramp.h"
#include "bitmap_writer.h"
#include "cel_shading.h"
#include "fixtures.h"
#include "mesh.h"
#include "opengl.h"
#include "shade_ramp.h"
#include "test_window.h"
#include "view_rotation.h"
#include "window_program.h"

namespace {

// Draws small hand-built meshes and loads shading ramps in a live OpenGL context, then asks OpenGL
// what arrived: vertices through feedback mode, state through queries, texels and window pixels by
// reading them back. The context, the normal rotation and the current ramp are globals that
// outlive a test. The fixture therefore resets the viewport, matrices, rotation and light before
// each test, and a test that changes other state puts it back itself. Ramp tests write a bitmap to
// a temporary directory and load it from there, because the loader looks in the current directory.
constexpr int kWindowSize = kTestWindowSize;

// The mesh is new for each test, but the window and its GL state are shared, so whatever SetUp
// does not reset carries over into the next test.
class GlDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, but TearDown still runs.
        if (!HaveDisplay()) GTEST_SKIP() << "no X display";
        OpenTestWindowOnce("GL drawing test");
        glViewport(0, 0, kWindowSize, kWindowSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        g_normalRotation.SetIdentity();
        // With the light along +Z and the rotation at identity, the shade value is simply the
        // normal's z: 1 gives level 0.6, 0.5 gives 0.3 and 0.1 gives 0.
        mesh.lightDirection = Vector4{0, 0, 1, 1};
    }
    void TearDown() override {
        // After a skip there may be no context to ask, so the error check needs the same condition
        // as SetUp. With a display, an error raised anywhere in the test fails it here.
        if (HaveDisplay()) {
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
    }
    Mesh mesh;
};

// One vertex as GL_3D_COLOR_TEXTURE feedback gives it.
struct FedVertex {
    // Window coordinates, after the matrices and viewport have been applied, not the mesh's own.
    float x, y, z;
    float colour[4];
    float s;
};
using Polygon = std::vector<FedVertex>;

// Runs draw in feedback mode, where OpenGL writes the primitives left after culling and clipping
// into a buffer instead of drawing pixels. Polygons come back in the order they were sent, so a
// test can tell one pass from the next.
template <typename Draw>
std::vector<Polygon> Feedback(Draw draw) {
    std::vector<GLfloat> buffer(1 << 16);
    // The buffer has to be handed over before feedback mode is entered; OpenGL refuses the mode
    // without one.
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns how many floats were written, or a negative number if the
    // buffer overflowed. In that case the loop does not run and the caller gets no polygons.
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<Polygon> polygons;
    for (GLint i = 0; i < used;) {
        EXPECT_EQ(buffer[i], GLfloat(GL_POLYGON_TOKEN));
        const int count = int(buffer[i + 1]);
        i += 2;
        Polygon polygon;
        // A vertex takes 11 floats: x, y, z, four of colour and four of texture coordinate, of
        // which only s is kept. A triangle is thus 2 + 3 * 11 = 35 floats with its token and
        // count.
        for (int v = 0; v < count; ++v, i += 11) {
            const GLfloat* f = &buffer[i];
            polygon.push_back(FedVertex{f[0], f[1], f[2], {f[3], f[4], f[5], f[6]}, f[7]});
        }
        polygons.push_back(polygon);
    }
    return polygons;
}

Triangle WithNormals(const Triangle& base, Vector4 n0, Vector4 n1, Vector4 n2) {
    Triangle t = base;
    t.vertices[0].normal = n0;
    t.vertices[1].normal = n1;
    t.vertices[2].normal = n2;
    return t;
}

TEST_F(GlDrawingTest, DrawShadedSendsEachVertexItsShadeLevelInOrder) {
    const Triangle base = FacingSquare(0, 0, 0.5f, 1)[0];
    // Nine normals cover each level, both thresholds exactly (0.2f gives 0.3, 0.6f gives 0.6), a
    // normal facing away, a zero one and a NaN, which gives 0. The mixed order would show vertices
    // swapped or a level carried over from the previous vertex.
    mesh.triangles = {WithNormals(base, {0, 0, 1, 1}, {0, 0, 0.5f, 1}, {0, 0, 0.1f, 1}),
                      WithNormals(base, {0, 0, -1, 1}, {0, 0, 0.2f, 1}, {0, 0, 0.6f, 1}),
                      WithNormals(base, {0, 0, std::nanf(""), 1}, {0, 0, 0, 1}, {0, 0, 1, 1})};
    const auto polygons = Feedback([&] { mesh.DrawShaded(); });
    const float expected[3][3] = {{0.6f, 0.3f, 0.0f}, {0.0f, 0.3f, 0.6f}, {0.0f, 0.0f, 0.6f}};
    ASSERT_EQ(polygons.size(), 3u);
    for (int t = 0; t < 3; ++t) {
        ASSERT_EQ(polygons[t].size(), 3u);
        for (int v = 0; v < 3; ++v) EXPECT_EQ(polygons[t][v].s, expected[t][v]) << t << ", " << v;
    }
    // Normals go to GL as stored, unrotated.
    GLfloat normal[3];
    // The current normal is the last one sent, here that of the third triangle's last vertex.
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(normal[2], 1.0f);
}

TEST_F(GlDrawingTest, DrawShadedTurnsNormalsByTheViewRotation) {
    // Only the normal rotation changes. The modelview matrix stays identity, so the triangle still
    // faces the viewer and is not turned along with its normals.
    SetViewRotation(g_normalRotation, 90, 90);
    mesh.triangles = {WithNormals(FacingSquare(0, 0, 0.5f, 1)[0], {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1})};
    const auto polygons = Feedback([&] { mesh.DrawShaded(); });
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0][0].s, 0.6f);  // (-1, 0, 0) now faces the viewer
    EXPECT_EQ(polygons[0][1].s, 0.0f);  // (0, 1, 0) now points sideways
    EXPECT_EQ(polygons[0][2].s, 0.0f);  // (0, 0, 1) now points down
}

// The outline pass keeps back faces of the enlarged mesh in black; the
// shaded pass keeps front faces at normal size in white.
TEST_F(GlDrawingTest, DrawWithOutlineDrawsEnlargedBlackBackFacesThenWhiteFrontFaces) {
    const Triangle front = FacingSquare(0.2f, 0.2f, 0.5f, 1)[0];
    Triangle back = front;
    // Swapping two vertices reverses the winding and so makes a back face, while vertex 0 keeps
    // its place for the position check below.
    std::swap(back.vertices[1], back.vertices[2]);
    mesh.triangles = {front, back};
    const auto polygons = Feedback([&] { mesh.DrawWithOutline(); });
    // Two passes over two triangles send four; culling leaves one from each pass, the outline
    // first.
    ASSERT_EQ(polygons.size(), 2u);

    // The viewport's mapping from -1..1 to pixels: x = 0 lands in the middle of the window, x = 1
    // on its right edge.
    auto windowX = [](float x, float scale) { return kWindowSize / 2.0f * (1.0f + x * scale); };
    const FedVertex& outline = polygons[0][0];
    EXPECT_NEAR(outline.x, windowX(back.vertices[0].position.x, 1.03f), 1e-3);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(outline.colour[c], 0.0f);
    const FedVertex& shaded = polygons[1][0];
    EXPECT_NEAR(shaded.x, windowX(front.vertices[0].position.x, 1.0f), 1e-3);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(shaded.colour[c], 1.0f);
    EXPECT_EQ(shaded.s, 0.6f);
}

// The state is set up to differ from what the two passes need, so a setting that is not restored
// shows. Colour is the exception: it starts red and must end white.
TEST_F(GlDrawingTest, DrawWithOutlineRestoresStateAndLeavesColourWhite) {
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    glFrontFace(GL_CW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glTranslatef(0.1f, 0.2f, 0.3f);
    glColor3f(1, 0, 0);
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);

    mesh.triangles.clear();
    mesh.DrawWithOutline();  // an empty mesh still makes every state change

    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_1D));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint value;
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_FRONT_AND_BACK);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CW);
    // OpenGL returns two values for this query, the front mode and the back mode.
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE);
    EXPECT_EQ(modes[1], GL_LINE);
    GLfloat after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    // Compared exactly: undoing the 1.03 enlargement by scaling back, rather than restoring the
    // matrix, could leave rounding errors.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << i;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 1.0f);

    // SetUp does not reset these modes, so they would leak into later tests. The checks above are
    // EXPECTs, which let the test go on to this point even when one fails.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
}

// Row-major here, column-major in GL.
TEST_F(GlDrawingTest, RotationMatricesAreThoseOfGlRotatef) {
    for (float degrees : {0.0f, 10.0f, 90.0f, 130.0f, 350.0f}) {
        const float radians = DegreesToRadians(degrees);
        for (int axis = 0; axis < 2; ++axis) {
            SCOPED_TRACE(std::to_string(degrees) + (axis ? " about Y" : " about X"));
            Matrix4 ours;
            axis ? ours.SetRotationY(radians) : ours.SetRotationX(radians);
            glLoadIdentity();
            glRotatef(degrees, axis ? 0.0f : 1.0f, axis ? 1.0f : 0.0f, 0.0f);
            GLfloat gl[16];
            glGetFloatv(GL_MODELVIEW_MATRIX, gl);
            // Row 1, column 2 is ours.m[6] but gl[9]. A transposed rotation turns the other way,
            // so mixing up the layouts would fail at every angle here but 0.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) EXPECT_NEAR(ours.m[4 * r + c], gl[4 * c + r], 1e-6);
        }
    }
}

// Makes path the current directory for the object's lifetime and then goes back. The current
// directory belongs to the whole process, so the tests keep the object in a small block around the
// load.
class InDirectory {
public:
    explicit InDirectory(const std::string& path) {
        // Given a null buffer, getcwd allocates the result with malloc, so it is copied and
        // released with free.
        char* previous = getcwd(nullptr, 0);
        previous_ = previous;
        free(previous);
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~InDirectory() { EXPECT_EQ(chdir(previous_.c_str()), 0); }

private:
    std::string previous_;
};

TEST_F(GlDrawingTest, ShadeRampIsTheFirstStoredRowWithRedAndBlueExchanged) {
    TemporaryDirectory directory;
    // The second row is all yellow, so any texel taken from it would stand out. The pixel 10, 20,
    // 30 has three different channels, which tells a red and blue exchange from any other
    // reordering.
    const std::vector<Rgb8> pixels = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {10, 20, 30},  // first stored row
                                      {255, 255, 0}, {255, 255, 0}, {255, 255, 0}, {255, 255, 0}};
    ASSERT_TRUE(WriteBitmap24(directory.File("tex4.dib").c_str(), 4, 2, pixels));
    {
        InDirectory in(directory.path());
        LoadShadeRamp();
    }
    ASSERT_TRUE(g_rampImage);
    EXPECT_EQ(g_rampImage->width, 4);
    EXPECT_EQ(g_rampImage->height, 2);

    GLint value;
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &value);
    EXPECT_EQ(GLuint(value), g_rampTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &value);
    EXPECT_EQ(value, 4);
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
    EXPECT_EQ(value, GL_RGB8);
    for (GLenum parameter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER}) {
        glGetTexParameteriv(GL_TEXTURE_1D, parameter, &value);
        EXPECT_EQ(value, GL_NEAREST);
    }
    glGetTexParameteriv(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_REPLACE);

    unsigned char texels[4 * 3];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    const std::vector<unsigned char> expected = {0, 0, 255, 255, 0, 0, 0, 255, 0, 30, 20, 10};
    EXPECT_EQ(std::vector<unsigned char>(texels, texels + 12), expected);
}

TEST_F(GlDrawingTest, MissingRampLeavesAnEmptyTextureAfterTheReadersMessage) {
    TemporaryDirectory directory;
    testing::internal::CaptureStderr();
    {
        InDirectory in(directory.path());
        LoadShadeRamp();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Failed to open DIB file tex4.dib.\n");
    // An earlier test in the same process may have left a ramp here; a failed load must drop it,
    // not keep it.
    EXPECT_FALSE(g_rampImage);
    // Starts at -1 so that the 0 expected below can only have come from OpenGL.
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0);
}

// OpenGL's own answer decides which widths it takes, not a rule of ours (it
// takes widths that are not powers of two); a refused ramp is reported as a
// missing one is and leaves the texture without an image.
TEST_F(GlDrawingTest, RampIsTakenAtAnyWidthOpenGlTakesAndRefusedWithAMessageBeyond) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // A failed query would leave 0 and turn the cases below into widths 0 and 1.
    ASSERT_GT(largest, 16);
    const struct {
        int width;
        bool taken;
    } cases[] = {{5, true}, {largest, true}, {largest + 1, false}};
    // The refused width comes last, after two ramps were taken, so it also shows that a refusal
    // clears the image already loaded.
    for (const auto& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        TemporaryDirectory directory;
        ASSERT_TRUE(WriteBitmap24(directory.File("tex4.dib").c_str(), c.width, 1,
                                  std::vector<Rgb8>(std::size_t(c.width), Rgb8{1, 2, 3})));
        testing::internal::CaptureStderr();
        {
            InDirectory in(directory.path());
            LoadShadeRamp();
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        GLint width = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &width);
        if (c.taken) {
            EXPECT_EQ(errors, "");
            EXPECT_TRUE(g_rampImage);
            EXPECT_EQ(width, c.width);
        } else {
            EXPECT_EQ(errors, "Error: OpenGL refuses tex4.dib (" + std::to_string(c.width) +
                                  " pixels wide) as a shading ramp.\n");
            EXPECT_FALSE(g_rampImage);
            EXPECT_EQ(width, 0);
        }
    }
}

// What the shaded pass draws in the window, red, green, blue a pixel, from
// the bottom row up.
std::vector<unsigned char> DrawnPixels(Mesh& mesh) {
    // Clearing first keeps the previous picture out of this one, so two calls can be compared
    // pixel for pixel.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_1D);
    mesh.DrawShaded();
    glDisable(GL_TEXTURE_1D);
    std::vector<unsigned char> pixels(std::size_t(kWindowSize) * kWindowSize * 3);
    // With the default alignment of 4, rows whose byte length is not a multiple of 4 would be
    // padded and no longer fit the tightly sized vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWindowSize, kWindowSize, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The web page uploads the ramp of its bands without a file; the viewer
// reads the same bands from the file msh writes. Both draw each level in
// its band's colour, pixel for pixel the same.
TEST_F(GlDrawingTest, BandsUploadedDirectlyDrawAsTheirRampFileLoadedDoes) {
    const RampBands bands{{10, 20, 200}, {40, 150, 60}, {230, 80, 90}};  // red and blue apart in each
    // Side by side, the squares' normals give the levels dark, middle, bright.
    const struct {
        // Each square is 0.5 wide, so they span -0.85 to -0.35, -0.25 to 0.25 and 0.35 to 0.85 and
        // never overlap. Their normals give levels 0, 0.3 and 0.6.
        float centreX, normalZ;
        Rgb8 shown;
    } squares[] = {{-0.6f, 0.1f, bands.dark}, {0, 0.5f, bands.middle}, {0.6f, 1, bands.bright}};
    for (const auto& square : squares) {
        const std::vector<Triangle> two = FacingSquare(square.centreX, 0, 0.25f, square.normalZ);
        mesh.triangles.insert(mesh.triangles.end(), two.begin(), two.end());
    }

    TemporaryDirectory directory;
    ASSERT_TRUE(WriteRampFile(directory.File(kRampFileName), bands));
    {
        InDirectory in(directory.path());
        LoadShadeRamp();
    }
    ASSERT_TRUE(g_rampImage);
    const std::vector<unsigned char> fromFile = DrawnPixels(mesh);

    // Replaces the ramp loaded from the file, whose pixels have already been read back.
    ASSERT_TRUE(UploadShadeRamp(BandedRampImage(bands)));
    ASSERT_TRUE(g_rampImage);
    const std::vector<unsigned char> direct = DrawnPixels(mesh);
    EXPECT_TRUE(direct == fromFile) << "the ramp uploaded directly draws other pixels than its file";

    // Equal pictures could both be wrong, so the middle of each square is also checked against its
    // band's own colour.
    for (const auto& square : squares) {
        SCOPED_TRACE("the square at x " + std::to_string(square.centreX));
        // The square's centre in pixels: centreX -0.6 gives 0.2 of the window's width, well inside
        // the square and away from its edges.
        const int x = int(kWindowSize / 2.0f * (1 + square.centreX)), y = kWindowSize / 2;
        const unsigned char* drawn = &direct[(std::size_t(y) * kWindowSize + x) * 3];
        EXPECT_EQ(drawn[0], square.shown.red);
        EXPECT_EQ(drawn[1], square.shown.green);
        EXPECT_EQ(drawn[2], square.shown.blue);
    }
}

}  // namespace
