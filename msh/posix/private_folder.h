// msh's private temporary folders, in TMPDIR or /tmp. Each is named for the
// msh that made it (its pid namespace, pid and start time), so that the next
// msh removes those of an msh that ended without removing its own (kill -9).
#pragma once

#include <string>

#include "result.h"

// Removes the folders of msh processes that have ended, then makes a new
// one readable by its owner only.
Result<std::string> MakePrivateFolder();
// Removes the folder and the files in it, following no link.
void RemovePrivateFolder(const std::string& folder);
