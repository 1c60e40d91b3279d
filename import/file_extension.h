// Telling a model's format by its file name, as the importer's steps do.
#pragma once

#include <string>

// Whether name ends in extension (lower case, with its dot), in any case.
bool HasExtension(const std::string& name, const std::string& extension);
