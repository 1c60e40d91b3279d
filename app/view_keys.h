// The arrow-key handlers that turn the model, 10 degrees a press; each redraws at once.
#pragma once

void RotateLeft();   // g_rotationY down, wrapping below 0 by adding 360
void RotateRight();  // g_rotationY up, wrapping above 360 by subtracting 360
void RotateUp();     // g_rotationX down, as RotateLeft
void RotateDown();   // g_rotationX up, as RotateRight
// The angles as after yawSteps presses of Right (Left where negative) and
// pitchSteps of Down (Up), drawing nothing: a drag turns by many at once.
void TurnBySteps(int yawSteps, int pitchSteps);
