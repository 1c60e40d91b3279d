// Temporary files that a signal ending the program removes (POSIX only):
// Ctrl+C, a hang-up or a kill request during a long write leaves no
// half-written file beside its target.
#pragma once

// The registry holds up to kMaxTemporaries names of fewer than PATH_MAX bytes
// each, in fixed storage. Names are kept as given: a relative one is removed
// relative to the working folder at the time of the signal. Entries belong to
// the process that registered them; a forked child removes none of its
// parent's. Register and forget from one thread; every signal is held back in
// that thread while the table changes.
constexpr int kMaxTemporaries = 16;

// Call before creating the file, so that no moment exists when it is there
// but unregistered. False, with errno ENAMETOOLONG or EMFILE, when it does not
// fit; the file should then not be made.
bool RegisterTemporary(const char* name);
// Once the file is renamed or removed. Leaves errno as it was.
void ForgetTemporary(const char* name);

// Installs for SIGINT, SIGTERM and SIGHUP a handler that removes the
// registered temporaries, then ends the process by the same signal with its
// default action. A signal ignored when this is called (nohup, a background
// job of a script) stays ignored. Called early in main.
void RemoveTemporariesOnSignals();

// Whether signal's action is to be ignored; before a program changes it, that
// is how the program was started.
bool IsSignalIgnored(int signal);
