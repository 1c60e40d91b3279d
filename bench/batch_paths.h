// msh render's batches, timed as a user runs them: a folder of small models
// rendered by one batch on all cores, against the same models one at a time.
#pragma once

#include <string>
#include <vector>

// count copies of a tessellated sphere of about triangles triangles, as
// binary STL files in folder; their paths.
std::vector<std::string> WriteBatchModels(const std::string& folder, int count, int triangles);

// Seconds of `msh render MODELS... --out-dir DIR` at its default jobs, into
// a new DIR.
double TimeBatch(const std::vector<std::string>& models);
// Seconds of one `msh render MODEL OUT.png` after another.
double TimeOneAtATime(const std::vector<std::string>& models);

// The cores that msh's batch uses by default.
int BatchCores();
