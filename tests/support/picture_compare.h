// Two pictures compared pixel by pixel, for tests that hold one program's
// picture against another's.
#pragma once

#include <string>

#include "window_program.h"

// True when a and b have the same size and every channel of every pixel
// differs by at most tolerance. Otherwise false, and when difference is not
// null it says how: the two sizes, or how many pixels differ and the first
// (top to bottom, left to right) with both its colours.
bool SamePicture(const Screenshot& a, const Screenshot& b, int tolerance, std::string* difference);
