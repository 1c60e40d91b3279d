// Homogeneous four-component vector shared by the mesh and the shading.
#pragma once

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};
