// Text of the outside world (a file name, a model's own words) made safe to
// say in a line on a terminal, by every program that names a user's file.
#pragma once

#include <string>

// text with its control characters (C0, DEL, C1) and the bytes of no whole
// UTF-8 character escaped (\xNN a byte), and cut to a length a
// line can hold: a file name or a model's own words can't forge a line or
// drive the terminal.
std::string Printable(const std::string& text);
