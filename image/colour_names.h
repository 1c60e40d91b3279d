// The colours that CSS names (CSS Color Level 4), without "transparent",
// which is no colour.
#pragma once

#include <optional>
#include <string>

#include "bitmap_writer.h"

// The colour of that name, given in lower case ("rebeccapurple"); nothing
// for any other text.
std::optional<Rgb8> NamedColourOf(const std::string& lowerCaseName);
