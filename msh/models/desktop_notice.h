// msh view started from a menu or a file manager has no terminal to say a
// failure on: it says it on the desktop too.
#pragma once

#include <string>

// Whether what msh says on standard error may go unseen: it is no terminal.
bool SpeaksToNoTerminal();

// Shows message as a desktop notification through notify-send, when that
// is on PATH; waits a few seconds at most for it. Says nothing when there
// is no notify-send or it fails (no session bus): standard error has the
// message already.
void NotifyOnDesktop(const std::string& title, const std::string& message);
