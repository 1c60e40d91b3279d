// msh render IN... --out-dir DIR: a picture of each model, jobs side by side.
#pragma once

#include "command_line.h"

// The most jobs a batch runs side by side.
constexpr int kMostBatchJobs = 256;

// Renders each of command.ins into command.outDir (made when missing) by its
// own msh render, command.jobs at a time, and says what each said, a model at
// a time, then one summary line. Returns 0 when every model has its
// picture, 1 when any failed. Interrupted, it passes the signal to the jobs,
// which leave no picture half written, waits for them and ends by it.
int RenderBatch(const MshCommand& command);
