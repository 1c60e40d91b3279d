// The names of a batch's pictures: one a model, in the batch's folder.
#pragma once

#include <string>
#include <vector>

#include "result.h"

// The file name of in without its extension, then extension:
// "models/part.v2.stl" gives "part.v2.png". Empty when in names no file.
std::string PictureName(const std::string& in, const std::string& extension);

// Fails naming an IN that names no file, or two that would write one
// picture, so that neither replaces the other's.
Status CheckPictureNames(const std::vector<std::string>& ins, const std::string& extension);
