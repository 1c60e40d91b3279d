// The renderer run on a model: the picture of msh render and msh thumbnail.
#pragma once

#include "command_line.h"

// Renders command.in into command.out as command.picture asks, the renderer
// stopped after seconds (0: no limit); its exit status.
int RenderPicture(const MshCommand& command, unsigned seconds);
