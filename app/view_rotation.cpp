/*
 * Builds the normals' rotation from the two view angles, multiplying Y before X to match the order
 * of DisplayFrame's glRotatef calls.
 */
#include "view_rotation.h"

#include "globals.h"

namespace {
constexpr double kDegreesToRadiansFactor = 1.0 / 180.0;  // multiplied, not divided
}  // namespace

float DegreesToRadians(float degrees) {
    // 90 degrees gives 0.5 * g_pi, about 1.5708.
    return static_cast<float>(double(degrees) * kDegreesToRadiansFactor * g_pi);
}

void SetViewRotation(Matrix4& rotation, float yDegrees, float xDegrees) {
    rotation.SetIdentity();
    Matrix4 turn;
    turn.SetRotationY(DegreesToRadians(yDegrees));
    rotation.MultiplyBy(turn);
    turn.SetRotationX(DegreesToRadians(xDegrees));
    rotation.MultiplyBy(turn);
}
