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

// Whether a program of that name lies in PATH.
bool InPath(const std::string& program);
