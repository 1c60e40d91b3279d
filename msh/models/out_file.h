// Where msh writes an OUT: only ever a regular file. A FIFO would keep it
// waiting for a reader; a device or a socket is no place for a picture or a
// mesh file.
#pragma once

#include <sys/types.h>

#include <string>

#include "result.h"

// Fails ("cannot write it: ...") unless the folder that would hold out
// exists and out, when it exists, is a regular file once links are
// followed: a link the user names is written through. Said before any work
// starts.
Status CheckOutFor(const std::string& out);

// What a file of that type is, when it is not a regular file: "a FIFO",
// "a folder", "a socket", ...
std::string NotRegularKind(mode_t mode);
