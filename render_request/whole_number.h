// A command line's whole number within bounds, one way for every option.
#pragma once

#include <string>

#include "result.h"

// Reads text, all of it, into value when it is a whole number from least to
// most; otherwise fails with "NAME takes a whole number [of UNIT] from LEAST
// to MOST, not 'TEXT'" and leaves value as it was.
Status ReadWholeNumber(const std::string& name, const std::string& text, int least, int most, const std::string& unit,
                       int& value);
