// The mesh file's two paths and the floors they are held against (the same
// bytes read or written in one call), each measured in a process of its own.
#pragma once

#include <string>

// One measurement in this process, for `quillmere_bench --measure KIND MESH
// SAVED`: the seconds of "load" (Mesh::Load of MESH), "load-floor" (one fread
// of it), "save" (Mesh::Save to SAVED) or "save-floor" (one fwrite, fsync,
// rename and folder fsync); or "memory", the bytes that the loaded Mesh
// holds per byte of its records. Exits with a message when a path fails.
double MeasureHere(const std::string& kind, const std::string& mesh, const std::string& saved);

// The same measurement in a new process of the benchmark, so that each path starts on a fresh heap as the viewer
// does: memory freed by an earlier run would spare it the page faults that a
// first load pays.
double MeasureInNewProcess(const std::string& kind, const std::string& mesh, const std::string& saved);
