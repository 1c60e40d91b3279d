/*
 * Both forms of Report end in the one that clears the bar, then keeps and prints the same
 * Printable text.
 */
#include "report.h"

#include <cstdio>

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
