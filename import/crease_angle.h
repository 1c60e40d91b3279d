// The crease angle of the smooth normals that a model's import makes.
#pragma once

// Normals whose angle is larger than this stay apart when smooth normals are
// generated: such edges stay hard.
constexpr float kCreaseAngleDegrees = 50.0f;
