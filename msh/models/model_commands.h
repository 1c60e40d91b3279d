// The commands that take a model: convert, view and render.
#pragma once

#include "command_line.h"

// Runs command (checked by ParseCommandLine); its exit status.
int RunModelCommand(const MshCommand& command);
