// msh render and msh thumbnail: the renderer run on a model that msh
// converts into a pipe to its standard input, told where its mesh and its
// ramp come from and by which names to speak of them, in msh's name.
#pragma once

#include "command_line.h"

// Renders command.in into command.out as command.picture asks, with the
// ramp of command.bands when given, else command.ramp or, when that is
// empty, the shipped one; the renderer stopped after seconds (0: no limit).
// The renderer starts first; once its context has taken the drawing area,
// msh converts the model into its standard input, then waits for it. What
// the renderer says reaches msh's standard error as it said it, as msh's own
// lines. Returns its exit status (1 after a line when it crashed), or 1 after
// one "msh: ..." line when the model, the ramp or the renderer can't be had.
// When msh is interrupted (and the signal passed on to the renderer), it
// ends by the same signal.
int RenderPicture(const MshCommand& command, unsigned seconds);
