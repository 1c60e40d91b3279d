#include "frame_paths.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "globals.h"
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
        glNormal3f(v[0], v[1], v[2]);
        glTexCoord1f(kFixedLevel);
        glVertex3f(v[3], v[4], v[5]);
    }
    glEnd();
}

// DisplayFrame with Mesh::DrawWithOutline's state, but no shading.
void DisplayBareFrame() {
    glLoadIdentity();
    glClearColor(0.8f, 0.3f, 0.8f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glTranslatef(0.0f, 0.0f, -3.0f);
    glRotatef(g_rotationY, 0.0f, 1.0f, 0.0f);
    glRotatef(g_rotationX, 1.0f, 0.0f, 0.0f);
    glBindTexture(GL_TEXTURE_1D, g_rampTexture);
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 0.0f, 0.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPushMatrix();
    glScalef(1.03f, 1.03f, 1.03f);
    SendBare();
    glCullFace(GL_BACK);
    glEnable(GL_TEXTURE_1D);
    glPopMatrix();
    glColor3f(1.0f, 1.0f, 1.0f);
    SendBare();
    glPopAttrib();
    glFlush();
    PresentFrame();
}

}  // namespace

void OpenFrameWindow() {
    SetDisplayMode(kDisplayDoubleBuffer | kDisplayDepth16);
    SetWindowRect(0, 0, kWindowSize, kWindowSize);
    OpenWindow("Quillmere benchmark");
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_1D);
    LoadShadeRamp();
    Reshape(kWindowSize, kWindowSize);
}

void PrepareFrames(const std::string& meshPath) {
    if (!g_mesh.Load(meshPath.c_str())) {
        std::fprintf(stderr, "benchmark: cannot load %s\n", meshPath.c_str());
        std::exit(1);
    }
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

FrameTimes TimeFrames() {
    FrameTimes times;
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
