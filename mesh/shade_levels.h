// The viewer's three shade levels and the ramp texel each one picks, written
// once for the drawing and for msh, which makes ramps and links no GL.
#pragma once

// The three shade levels, used as coordinates into the shading ramp.
constexpr float kShadeDark = 0.0f;
constexpr float kShadeMiddle = 0.3f;
constexpr float kShadeBright = 0.6f;

// The texel that level picks in a ramp width texels wide, sampled at the
// nearest texel: floor(level * width). 0 <= level < 1, width >= 1.
constexpr int RampTexelOf(float level, int width) { return static_cast<int>(level * width); }
