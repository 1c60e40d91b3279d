// Ctrl+C, a hang-up or a kill request while msh waits for a child of its
// own (the importer, the viewer, the renderer): they go on to the child, and
// msh stays to clean up after it.
#pragma once

#include <sys/types.h>

// Installs the handler that passes them on; until then they end msh at once.
void PassSignalsToChildren();
// The first of them that has arrived since, or 0.
int Interruption();
// Whether signal is one of them.
bool IsPassedSignal(int signal);
// fork() with them held back across it, so that none is lost between the
// fork and the parent knowing its child, or caught by msh's handler in the
// child, which starts with their default actions. -1 (errno EINTR), and no
// child, when one has already arrived.
pid_t ForkPassingSignals();
// Waits for the child that ForkPassingSignals made; its wait status.
int WaitForChild(pid_t child);
