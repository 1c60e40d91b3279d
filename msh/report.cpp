/*
 * Prints messages and keeps the latest for LastReport, both in the form that Printable gives them.
 */
#include "report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "progress_bar.h"

namespace {

std::string g_lastReport;

}  // namespace

void Report(const std::string& file, const std::string& what) { Report(file + ": " + what); }

void Report(const std::string& what) {
    ClearProgressBar();
    g_lastReport = Printable(what);
    std::fprintf(stderr, "msh: %s\n", g_lastReport.c_str());
}

std::string LastReport() { return g_lastReport; }

std::string Printable(const std::string& text) {
    constexpr std::size_t kMaxLength = 1000;
    std::string printable;
    // The cut counts bytes before escaping, so the result can be longer: a newline becomes the
    // four characters \x0A. As unsigned char, UTF-8 bytes from 0x80 up don't compare as negative
    // and pass unescaped.
    for (unsigned char c : text.substr(0, kMaxLength)) {
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            printable += escaped;
        } else {
            printable += char(c);
        }
    }
    return text.size() > kMaxLength ? printable + "..." : printable;
}
