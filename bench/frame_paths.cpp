/*
 * Times the viewer's DisplayFrame beside a stripped frame that sends the same vertices from a flat
 * array. OpenFrameWindow comes first, since the drawing needs its GL context and ramp texture.
 * PrepareFrames then fills g_mesh and g_flatVertices from one file and sets the rotation that
 * DisplayBareFrame reads, after which the timing functions can run repeatedly.
 */
#include "frame_paths.h"

#include <vector>

#include "failure.h"
#include "globals.h"
#include "mesh.h"
#include "opengl.h"
#include "scene.h"
#include "shade_ramp.h"
#include "spread.h"
#include "toolkit.h"

namespace {

constexpr int kWindowSize = 400;
constexpr float kFixedLevel = 0.3f;

// Normal x, y, z then position x, y, z of every vertex, in list order.
std::vector<float> g_flatVertices;

void SendBare() {
    glBegin(GL_TRIANGLES);
    for (std::size_t i = 0; i < g_flatVertices.size(); i += 6) {
        const float* v = &g_flatVertices[i];
        // glVertex3f emits the vertex with the current normal and texture coordinate, so both must
        // be set before it.
        glNormal3f(v[0], v[1], v[2]);
        glTexCoord1f(kFixedLevel);
        glVertex3f(v[3], v[4], v[5]);
    }
    glEnd();
}

// Mesh's own two passes, each sending the bare vertices instead of shading.
class BareMesh : public Mesh {
public:
    void DrawShaded() override { SendBare(); }
};
// Nothing is loaded into it: its vertices come from g_flatVertices.
BareMesh g_bareMesh;

// DisplayFrame without the shading: the same matrices, texture and passes.
void DisplayBareFrame() {
    glLoadIdentity();
    glClearColor(0.8f, 0.3f, 0.8f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // GL applies the last matrix call first: vertices turn about x, then y, then move 3 back.
    glTranslatef(0.0f, 0.0f, -3.0f);
    glRotatef(g_rotationY, 0.0f, 1.0f, 0.0f);
    glRotatef(g_rotationX, 1.0f, 0.0f, 0.0f);
    glBindTexture(GL_TEXTURE_1D, g_rampTexture);
    g_bareMesh.DrawWithOutline();
    glFlush();
    PresentFrame();
}

}  // namespace

void OpenFrameWindow() {
    SetDisplayMode(kDisplayDoubleBuffer | kDisplayDepth16);
    SetWindowRect(0, 0, kWindowSize, kWindowSize);
    const Status opened = OpenWindow("Quillmere benchmark");
    if (!opened) ExitWithError("window toolkit: " + opened.reason());
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_1D);
    LoadShadeRamp();
    Reshape(kWindowSize, kWindowSize);
}

void PrepareFrames(const std::string& meshPath) {
    if (!g_mesh.Load(meshPath.c_str())) {
        ExitWithError("cannot load " + meshPath);
    }
    // Without this, a second mesh would be appended to the first and inflate the floor.
    g_flatVertices.clear();
    for (const Triangle& triangle : g_mesh.triangles) {
        for (const Vertex& vertex : triangle.vertices) {
            g_flatVertices.insert(g_flatVertices.end(), {vertex.normal.x, vertex.normal.y, vertex.normal.z,
                                                         vertex.position.x, vertex.position.y, vertex.position.z});
        }
    }
    g_rotationY = 30;
    g_rotationX = 20;
}

double TimeReadFrame() {
    unsigned char pixel[4];
    // Reading the pixel back waits for the drawing, so no glFinish is needed.
    return SecondsOf([&] {
        DisplayFrame();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    });
}

FrameTimes TimeFrames() {
    FrameTimes times;
    // glFinish falls inside each timed span, so that neither frame's pending work is charged to
    // the next.
    times.frameFloor = SecondsOf([] {
        DisplayBareFrame();
        glFinish();
    });
    times.frame = SecondsOf([] {
        DisplayFrame();
        glFinish();
    });
    return times;
}
