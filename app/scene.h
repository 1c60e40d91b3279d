// Scene set-up, the reshape handler and the per-frame display.
#pragma once

#include <cstdint>

// The mesh file the viewer draws, in the working directory.
inline constexpr char kMeshFileName[] = "cylinder.msh";

#include "image_record.h"
#include "mesh.h"

// Loads kMeshFileName into g_mesh (ending the process with status 1 if it
// can't), then SetUpDrawing.
void SetUpScene();
// Another model while the viewer runs: the mesh file read into a mesh of its
// own, which replaces g_mesh's triangles only when it was read whole; else
// g_mesh stays as it was and this returns false.
bool OpenMeshFile(const char* fileName);
// Gives g_mesh the triangles of mesh (which gets g_mesh's) and asks for a repaint.
void ShowMesh(Mesh& mesh);
// For the mesh in g_mesh: turns on depth testing and 1D texturing and makes
// the shading ramp. Needs the window's GL context.
void SetUpDrawing();
// The same with ramp, which OpenGlTakesRamp has taken, as the shading ramp.
void SetUpDrawing(ImageRecord ramp);
// Viewport to the drawing area; a fixed frustum, so a non-square window
// stretches the picture.
void Reshape(std::int32_t width, std::int32_t height);
// Draws the mesh outlined and cel-shaded under the current view angles and
// presents the frame.
void DisplayFrame();
