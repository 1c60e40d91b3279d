// msh's help, from the command table: every command, or one.
#pragma once

#include <string>

// The usage line, the commands (only's alone when it names one) and the
// notes on the options they take, on standard output. help2man makes the
// man page of the whole.
void PrintHelp(const std::string& only);
