/*
 * Prints a failure as one line and returns false, so that a caller can return the call itself.
 */
#include "report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "progress_bar.h"

bool Report(const std::string& file, const std::string& what) { return Report(file + ": " + what); }

bool Report(const std::string& what) {
    ClearProgressBar();
    std::fprintf(stderr, "msh: %s\n", what.c_str());
    return false;
}

// Call it before anything else can change errno.
std::string WithReason(const std::string& what) { return what + ": " + std::strerror(errno); }
