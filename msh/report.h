// msh's one way of saying what went wrong: "msh: FILE: what went wrong", on
// standard error, on a line of its own (a progress bar is cleared first).
#pragma once

#include <string>

void Report(const std::string& file, const std::string& what);
// The same with no file, where none is concerned.
void Report(const std::string& what);
// What the last Report said (without "msh: "), or empty before the first.
std::string LastReport();
// text with its control characters (C0, DEL, C1) and the bytes of no whole
// UTF-8 character escaped (\xNN a byte), and cut to a length a
// line can hold: a file name or a model's own words can't forge a line or
// drive the terminal.
std::string Printable(const std::string& text);
