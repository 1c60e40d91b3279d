// Comparing two pictures of the same scene within a tolerance.
#pragma once

#include <string>

#include "window_program.h"

// True when a and b have the same size and every channel of every pixel
// differs by at most tolerance. Otherwise, when difference is not null, it
// says how: the sizes, or the first differing pixel and how many differ.
bool SamePicture(const Screenshot& a, const Screenshot& b, int tolerance, std::string* difference);
