// The one way our code includes OpenGL, so that another platform's headers
// are named in one place.
#pragma once

#include <GL/gl.h>

// The BGR source format, core since OpenGL 1.2 and an extension before it.
#ifndef GL_BGR_EXT
#define GL_BGR_EXT 0x80E0
#endif
