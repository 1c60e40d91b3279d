// Ctrl+C, a hang-up or a kill request while the program waits for a child
// of its own (an importer, a viewer, a renderer): they go on to the child,
// and the program stays to clean up after it. A signal that was ignored when
// the program started stays ignored, in it and in its children.
#pragma once

#include <sys/types.h>

// A reader of the program's output that goes away (PROGRAM | head) makes
// writes fail instead of ending the program before it has cleaned up; its
// children get the action it started with.
void IgnoreBrokenPipes();
// Installs the handler that passes them on; until then they end the program
// at once.
void PassSignalsToChildren();
// The first of them that has arrived since, or 0.
int Interruption();
// The most children the program has at once (a batch's jobs).
constexpr int kMostChildren = 256;
// fork() (for at most kMostChildren at a time) with them held back across
// it, so that none is lost between the fork and the parent knowing its
// child, or caught by the parent's handler in the child, which starts with
// their default actions. The child gets deathSignal when the parent ends,
// and exits at once if the parent ended before that was arranged. -1 (errno
// EINTR), and no child, when one has already arrived.
pid_t ForkTiedChild(int deathSignal);
// Waits for the child that ForkTiedChild made; its wait status.
int WaitForChild(pid_t child);
// Ends the program by signal with its default action, as a shell loop expects.
[[noreturn]] void EndBySignal(int signal);
