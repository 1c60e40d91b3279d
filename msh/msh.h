// msh's commands, behind the entry point of each platform (msh_main*.cpp).
#pragma once

// Runs the command that argv names (argv[0] is the program), with UTF-8
// arguments; returns the exit status.
int MshMain(int argc, char** argv);
