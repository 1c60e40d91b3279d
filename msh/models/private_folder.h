// msh's private folders: temporary ones in TMPDIR or /tmp, and a batch's in
// its out folder. Each is named for the msh that made it (this boot of its
// host, its pid namespace, pid and start time), so that the next msh of the
// same host to make one there removes those of an msh that ended without
// removing its own (kill -9); another host's, on a shared disk, are left.
#pragma once

#include <string>

#include "result.h"

// TMPDIR, or /tmp without it.
std::string TemporaryBase();
// Removes the folders named prefix... in base of this host's msh processes
// that have ended, then makes a new one there readable by its owner only.
Result<std::string> MakePrivateFolder(const std::string& base, const std::string& prefix);
// Removes the folder and the files in it, following no link.
void RemovePrivateFolder(const std::string& folder);
