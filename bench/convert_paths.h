// msh convert of a binary STL against the importer's own reading of it.
#pragma once

#include <list>
#include <string>

#include "triangle.h"

// Writes triangles as a binary STL file; exits with a message on failure.
void WriteBinaryStl(const std::string& path, const std::list<Triangle>& triangles);

// Seconds of the importer reading the STL in this process with the steps and
// settings that msh convert asks of it (smooth normals with the crease angle
// among them), and nothing of msh's own.
double TimeImporterAlone(const std::string& stl);

// Seconds of the importer's plain reading of a model file (the STL or any
// other), with no processing: what an application that takes the file as it
// is would pay.
double TimePlainImport(const std::string& model);
