// msh's commands that take a model, timed as a user runs them, against the
// importer's plain reading of the same file.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "triangle.h"

// The sphere as a text OBJ and as a binary little-endian PLY, every corner a
// vertex of its own as in STL; exits with a message on failure.
void WriteObj(const std::string& path, const std::list<Triangle>& triangles);
void WritePly(const std::string& path, const std::list<Triangle>& triangles);

struct MshRun {
    double seconds;
    long peakKiB;  // of its largest process: msh or its import child
};

// `msh ARGS...`; exits with a message when it fails.
MshRun TimeMsh(const std::vector<std::string>& args);
// msh convert of model into converted.msh as a new file on a settled disk:
// the output of the run before is removed and every write flushed first, so
// that no run pays for freeing the one before it.
MshRun TimeConvert(const std::string& model);

// Whether a program of that name lies in PATH.
bool InPath(const std::string& program);
