/*
 * Parses a bounded integer with std::from_chars and stores it only once every check has passed.
 */
#include "whole_number.h"

#include <charconv>

Status ReadWholeNumber(const std::string& name, const std::string& text, int least, int most, const std::string& unit,
                       int& value) {
    int read = 0;
    const char* last = text.data() + text.size();
    const auto end = std::from_chars(text.data(), last, read);
    // Text such as "12x" reads as 12 but stops before last, so it fails; empty or overflowing text
    // sets ec.
    if (end.ec == std::errc() && end.ptr == last && read >= least && read <= most) {
        value = read;
        return {};
    }
    return Failure{name + " takes a whole number" + (unit.empty() ? "" : " of " + unit) + " from " +
                   std::to_string(least) + " to " + std::to_string(most) + ", not '" + text + "'"};
}
