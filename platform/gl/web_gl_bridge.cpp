// What emscripten's emulation of OpenGL 1.1 lacks, made from what it has
// (opengl.h tells which calls come here).
#define QUILLMERE_GL_BRIDGE
#include <map>
#include <vector>

#include "opengl.h"

namespace {

// The emulation cannot say whether texturing is on, so the bridge keeps
// every switch it has been given.
std::map<GLenum, bool> g_enabled;

struct SavedAttributes {
    std::map<GLenum, bool> enabled;
    GLint cullFaceMode, frontFace;
};
std::vector<SavedAttributes> g_savedAttributes;

GLint g_proxyWidth = 0;  // the proxy texture's answer to the last query of its image

// The emulation makes a JavaScript call of every vertex call, and fails on
// one glBegin of tens of thousands of vertices: the bridge keeps what
// glBegin and glEnd enclose in an array of its own and draws it with
// glDrawArrays, with the texture coordinate that was current at each vertex,
// in batches of whole triangles (the drawing draws nothing else) that fit
// the emulation's vertex buffer (emscripten's GL_MAX_TEMP_BUFFER_SIZE, 2 MiB
// unless the link sets it).
constexpr std::size_t kEmulationBufferBytes = 2 << 20;
constexpr int kFloatsPerVertex = 5;  // x, y, z, s, t
constexpr std::size_t kVerticesPerBatch = kEmulationBufferBytes / (kFloatsPerVertex * sizeof(GLfloat)) / 3 * 3;
GLenum g_beginMode = GL_TRIANGLES;
GLfloat g_batch[kVerticesPerBatch * kFloatsPerVertex];
std::size_t g_batchVertices = 0;
GLfloat g_texCoord[2] = {0.0f, 0.0f};

void DrawBatch() {
    if (g_batchVertices == 0) return;
    constexpr GLsizei kStride = kFloatsPerVertex * sizeof(GLfloat);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, kStride, g_batch);
    glTexCoordPointer(2, GL_FLOAT, kStride, g_batch + 3);
    glDrawArrays(g_beginMode, 0, static_cast<GLsizei>(g_batchVertices));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    g_batchVertices = 0;
}

void SetEnabled(GLenum capability, bool on) {
    g_enabled[capability] = on;
    on ? glEnable(capability) : glDisable(capability);
}

bool Fits(GLsizei width) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    return width >= 1 && width <= most;
}

}  // namespace

void BridgeTexCoord1f(GLfloat s) {
    g_texCoord[0] = s;
    g_texCoord[1] = 0.5f;
}

// Both passes draw with lighting off, where no normal reaches a pixel.
void BridgeNormal3f(GLfloat, GLfloat, GLfloat) {}

void BridgeTexImage1D(GLenum target, GLint level, GLint, GLsizei width, GLint, GLenum format, GLenum type,
                      const void* pixels) {
    if (target == GL_PROXY_TEXTURE_1D) {
        g_proxyWidth = Fits(width) ? width : 0;
        return;
    }
    // WebGL takes RGB only: the stored BGR texels are turned round.
    std::vector<unsigned char> rgb(static_cast<const unsigned char*>(pixels),
                                   static_cast<const unsigned char*>(pixels) + 3 * std::size_t(width));
    if (format == GL_BGR_EXT)
        for (std::size_t texel = 0; texel < rgb.size(); texel += 3) std::swap(rgb[texel], rgb[texel + 2]);
    // WebGL 1 draws a texture whose width is no power of two only when both
    // of its directions clamp.
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(target, level, GL_RGB, width, 1, 0, GL_RGB, type, rgb.data());
}

void BridgeGetTexLevelParameteriv(GLenum target, GLint, GLenum name, GLint* value) {
    *value = target == GL_PROXY_TEXTURE_1D && name == GL_TEXTURE_WIDTH ? g_proxyWidth : 0;
}

void BridgeEnable(GLenum capability) { SetEnabled(capability, true); }

void BridgeDisable(GLenum capability) { SetEnabled(capability, false); }

// The switches and the face culling that GL_ENABLE_BIT and GL_POLYGON_BIT
// save, whatever the mask: the drawing saves both together.
void BridgePushAttrib(GLbitfield) {
    SavedAttributes saved{g_enabled, GL_BACK, GL_CCW};
    glGetIntegerv(GL_CULL_FACE_MODE, &saved.cullFaceMode);
    glGetIntegerv(GL_FRONT_FACE, &saved.frontFace);
    g_savedAttributes.push_back(saved);
}

void BridgePopAttrib() {
    if (g_savedAttributes.empty()) return;
    const SavedAttributes saved = g_savedAttributes.back();
    g_savedAttributes.pop_back();
    for (const auto& [capability, on] : g_enabled)
        if (!saved.enabled.count(capability)) SetEnabled(capability, false);
    for (const auto& [capability, on] : saved.enabled) SetEnabled(capability, on);
    glCullFace(saved.cullFaceMode);
    glFrontFace(saved.frontFace);
}

void BridgeClearIndex(GLfloat) {}  // the web's visual is RGBA only

void BridgeBegin(GLenum mode) {
    g_beginMode = mode;
    g_batchVertices = 0;
}

void BridgeEnd() { DrawBatch(); }

void BridgeVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    GLfloat* vertex = g_batch + g_batchVertices * kFloatsPerVertex;
    vertex[0] = x;
    vertex[1] = y;
    vertex[2] = z;
    vertex[3] = g_texCoord[0];
    vertex[4] = g_texCoord[1];
    if (++g_batchVertices == kVerticesPerBatch) DrawBatch();
}
