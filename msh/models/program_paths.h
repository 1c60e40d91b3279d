// Where msh finds the viewer and the shipped ramp: beside it in the build
// tree, or where `cmake --install` puts them.
#pragma once

#include <string>

// The viewer program, or empty when neither place has it.
std::string FindViewer();
// The headless renderer, likewise.
std::string FindRenderer();
// The shipped shading ramp, or empty when neither place has it.
std::string FindShippedRamp();
// The shipped model, likewise.
std::string FindShippedModel();
