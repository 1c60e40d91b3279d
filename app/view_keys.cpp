#include "view_keys.h"

#include "globals.h"
#include "scene.h"

namespace {

constexpr float kStepDegrees = 10.0f;
constexpr float kFullTurn = 360.0f;

// The wrap tests are not mirror images: 0 and 360 both stay as they are.
void StepDown(float& angle) {
    angle -= kStepDegrees;
    if (angle < 0.0f) angle += kFullTurn;
    DisplayFrame();
}

void StepUp(float& angle) {
    angle += kStepDegrees;
    if (angle > kFullTurn) angle -= kFullTurn;
    DisplayFrame();
}

}  // namespace

void RotateLeft() { StepDown(g_rotationY); }
void RotateRight() { StepUp(g_rotationY); }
void RotateUp() { StepDown(g_rotationX); }
void RotateDown() { StepUp(g_rotationX); }
