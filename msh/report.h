// msh's one way of saying what went wrong: "msh: FILE: what went wrong", on
// standard error, on a line of its own (a progress bar is cleared first).
#pragma once

#include <string>

#include "printable.h"  // what every line of msh names files through

void Report(const std::string& file, const std::string& what);
// The same with no file, where none is concerned.
void Report(const std::string& what);
// What the last Report said (without "msh: "), or empty before the first.
std::string LastReport();
