// The build installed as a user installs it, `cmake --install BUILD --prefix DIR`.
#pragma once

#include <string>

#include "program_run.h"

// Installs the build into prefix, as many tests at once as like: each waits
// for the others, and the build's record of what it installed
// (install_manifest.txt, the user's from a real install) is put back as it was.
RunResult InstallBuild(const std::string& prefix);
