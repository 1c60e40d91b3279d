// Where the viewer shows a model, written once for the drawing and for the
// fit that places imported models in view.
#pragma once

#include <cmath>

// The model's origin lies this far straight ahead of the eye.
constexpr float kModelDistance = 3.0f;
// The viewing volume: -1 to 1 both ways at the near plane, 1 ahead of the
// eye, to the far plane at 100; a view of +-45 degrees.
constexpr double kFrustumHalfSize = 1.0;
constexpr double kNearPlane = 1.0;
constexpr double kFarPlane = 100.0;
// The outline's shell is the mesh enlarged about its origin by this factor.
constexpr float kOutlineScale = 1.03f;

// A view angle in degrees brought within one turn, exactly: glRotatef loses
// the fraction of an angle of many turns, and the fit must frame the angle
// that is drawn.
inline float WithinOneTurn(float degrees) { return float(std::fmod(double(degrees), 360.0)); }
