// The one way our code includes OpenGL, so that another platform's headers
// are named in one place.
#pragma once

#include <GL/gl.h>

// The BGR source format, core since OpenGL 1.2 and an extension before it.
#ifndef GL_BGR_EXT
#define GL_BGR_EXT 0x80E0
#endif

#ifdef __EMSCRIPTEN__
// The web: emscripten emulates OpenGL 1.1 on WebGL 1, less what our drawing
// uses below; web_gl_bridge.cpp makes up for it. The ramp becomes a W x 1 2D
// texture sampled along its middle row, which nearest filtering draws as the
// 1D texture; WebGL knows no GL_CLAMP, and clamping to the edge texel is the
// same for a nearest-filtered ramp.
#undef GL_TEXTURE_1D
#define GL_TEXTURE_1D GL_TEXTURE_2D
#undef GL_CLAMP
#define GL_CLAMP GL_CLAMP_TO_EDGE

void BridgeTexCoord1f(GLfloat s);
void BridgeNormal3f(GLfloat x, GLfloat y, GLfloat z);
void BridgeTexImage1D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLint border,
                      GLenum format, GLenum type, const void* pixels);
void BridgeGetTexLevelParameteriv(GLenum target, GLint level, GLenum name, GLint* value);
void BridgeEnable(GLenum capability);
void BridgeDisable(GLenum capability);
void BridgePushAttrib(GLbitfield mask);
void BridgePopAttrib();
void BridgeClearIndex(GLfloat index);
void BridgeBegin(GLenum mode);
void BridgeEnd();
void BridgeVertex3f(GLfloat x, GLfloat y, GLfloat z);

// The bridge itself calls the emulation's own functions.
#ifndef QUILLMERE_GL_BRIDGE
#define glTexCoord1f BridgeTexCoord1f
#define glNormal3f BridgeNormal3f
#define glTexImage1D BridgeTexImage1D
#define glGetTexLevelParameteriv BridgeGetTexLevelParameteriv
#define glEnable BridgeEnable
#define glDisable BridgeDisable
#define glPushAttrib BridgePushAttrib
#define glPopAttrib BridgePopAttrib
#define glClearIndex BridgeClearIndex
#define glBegin BridgeBegin
#define glEnd BridgeEnd
#define glVertex3f BridgeVertex3f
#endif
#endif
