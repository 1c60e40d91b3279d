// msh reads its input files only when they are regular files: a pipe or a
// device could keep it waiting, or feed it without end.
#pragma once

#include <string>

// Empty when path names a regular file (after links); otherwise the cause.
std::string WhyNotARegularFile(const std::string& path);
