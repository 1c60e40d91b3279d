// Ctrl+C, a hang-up or a kill request while msh waits for a child of its
// own (the importer, the viewer, the renderer): they go on to the child, and
// msh stays to clean up after it. A signal that was ignored when msh started
// stays ignored, in msh and in its children.
#pragma once

#include <sys/types.h>

// A reader of msh's output that goes away (msh ... | head) makes writes
// fail instead of ending msh before it has cleaned up; its children get the
// action msh started with.
void IgnoreBrokenPipes();
// Installs the handler that passes them on; until then they end msh at once.
void PassSignalsToChildren();
// The first of them that has arrived since, or 0.
int Interruption();
// The most children msh has at once: a batch's jobs.
constexpr int kMostChildren = 256;
// fork() (for at most kMostChildren at a time) with them held back across it, so that none is lost between the
// fork and the parent knowing its child, or caught by msh's handler in the
// child, which starts with their default actions. The child gets
// deathSignal when msh ends, and exits at once if msh ended before that was
// arranged. -1 (errno EINTR), and no child, when one has already arrived.
pid_t ForkTiedChild(int deathSignal);
// Waits for the child that ForkTiedChild made; its wait status.
int WaitForChild(pid_t child);
// Ends msh by signal with its default action, as a shell loop expects.
[[noreturn]] void EndBySignal(int signal);
