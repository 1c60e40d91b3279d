// msh reads its input files only when they are regular files: a pipe or a
// device could keep it waiting, or feed it without end.
#pragma once

#include <string>

#include "result.h"

// Fails unless path names a regular file (after links).
Status CheckRegularFile(const std::string& path);
