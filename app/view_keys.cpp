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
}

void StepUp(float& angle) {
    angle += kStepDegrees;
    if (angle > kFullTurn) angle -= kFullTurn;
}

// steps of StepUp, or of StepDown where steps is negative.
void Step(float& angle, int steps) {
    for (int i = 0; i < steps; ++i) StepUp(angle);
    for (int i = 0; i > steps; --i) StepDown(angle);
}

}  // namespace

void RotateLeft() {
    StepDown(g_rotationY);
    DisplayFrame();
}

void RotateRight() {
    StepUp(g_rotationY);
    DisplayFrame();
}

void RotateUp() {
    StepDown(g_rotationX);
    DisplayFrame();
}

void RotateDown() {
    StepUp(g_rotationX);
    DisplayFrame();
}

void TurnBySteps(int yawSteps, int pitchSteps) {
    Step(g_rotationY, yawSteps);
    Step(g_rotationX, pitchSteps);
}
