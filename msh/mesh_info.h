// What `msh info` reports about a mesh.
#pragma once

#include <list>

#include "triangle.h"

struct MeshInfo {
    int wholeRecords = 0;
    Vector4 boundsMin, boundsMax;  // of the positions; meaningless with no records
    int normalsNotUnitLength = 0;  // finite, but length off 1 by more than kUnitLengthTolerance
    int normalsNotFinite = 0;
};

// Float rounding of a normalised vector stays well inside this.
constexpr double kUnitLengthTolerance = 1e-4;

MeshInfo DescribeMesh(const std::list<Triangle>& triangles);
