#include "scene.h"

#include <cstdlib>
#include <utility>

#include "cel_shading.h"
#include "globals.h"
#include "opengl.h"
#include "shade_ramp.h"
#include "toolkit.h"
#include "view_geometry.h"
#include "view_rotation.h"

namespace {

const Vector4 kLightTowardViewer{0.0f, 0.0f, 1.0f, 1.0f};  // eye space

void EnableDepthAndRamp() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_1D);
}

}  // namespace

void SetUpScene() {
    // On purpose, here and not in main: the viewer has nothing to show, and
    // it ends silently with status 1, as it always has.
    if (!g_mesh.Load(kMeshFileName)) std::exit(1);
    SetUpDrawing();
}

bool OpenMeshFile(const char* fileName) {
    Mesh read;
    if (!read.Load(fileName)) return false;
    ShowMesh(read);
    return true;
}

void ShowMesh(Mesh& mesh) {
    // Swapping the lists hands over their nodes without copying a triangle; the count must change
    // hands with them.
    g_mesh.triangles.swap(mesh.triangles);
    std::swap(g_mesh.triangleCount, mesh.triangleCount);
    RequestRepaint();
}

void SetUpDrawing() {
    EnableDepthAndRamp();
    LoadShadeRamp();
}

void SetUpDrawing(ImageRecord ramp) {
    EnableDepthAndRamp();
    UploadShadeRamp(std::move(ramp));
}

void Reshape(std::int32_t width, std::int32_t height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-kFrustumHalfSize, kFrustumHalfSize, -kFrustumHalfSize, kFrustumHalfSize, kNearPlane,
              kFarPlane);
    // DisplayFrame relies on the model-view matrix being current.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void DisplayFrame() {
    glLoadIdentity();
    // The clear alpha of 0 is what the turntable's IndexPixels takes for background in a frame
    // that has alpha.
    glClearColor(0.8f, 0.3f, 0.8f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // OpenGL applies the last call to the vertices first: the model is tilted about X, turned
    // about Y, then moved away from the eye.
    glTranslatef(0.0f, 0.0f, -kModelDistance);
    glRotatef(g_rotationY, 0.0f, 1.0f, 0.0f);
    glRotatef(g_rotationX, 1.0f, 0.0f, 0.0f);

    // The same rotation for the normals, so that the shading sees them as
    // the viewer does.
    SetViewRotation(g_normalRotation, g_rotationY, g_rotationX);

    glBindTexture(GL_TEXTURE_1D, g_rampTexture);
    g_mesh.lightDirection = kLightTowardViewer;
    g_mesh.DrawWithOutline();
    glFlush();
    PresentFrame();
}
