/*
 * Runs an import for two kinds of output and prints the summary line. ConvertModel writes through
 * a ReplacingFile, which it commits only after both the import and the write have succeeded;
 * ConvertModelInto sends the records into a caller's pipe and tells three endings apart. Both get
 * two results from ImportInChild, the import's and the write's, and must look at both before they
 * finish the bar and print.
 */
#include "model_conversion.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "isolated_import.h"
#include "out_file.h"
#include "progress_bar.h"
#include "regular_file.h"
#include "replacing_file.h"
#include "report.h"

namespace {

// Adds the plural s for any count but 1: "0 points", "1 point", "2 points".
std::string Count(long count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

using Clock = std::chrono::steady_clock;

// The one line that says what was read: to names the user's file the model
// went to, or is empty for a pipe of msh's own.
void PrintSummary(const std::string& in, const std::string& to, const ImportSummary& model, bool fitted,
                  Clock::time_point start) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::string toOut = to.empty() ? "" : " to " + Printable(to);
    const std::string triangles = Count(model.triangles, "triangle");
    // Decided ahead of the fit text: a mesh file is never fitted, and fitted says only what the
    // options asked for.
    if (model.meshFile) {
        std::printf("msh: %s: copied %s record for record%s in %.2f s\n", Printable(in).c_str(), triangles.c_str(),
                    toOut.c_str(), seconds);
        return;
    }
    char fit[64] = "not fitted";
    if (fitted) std::snprintf(fit, sizeof fit, "fitted, scale %g", model.fitScale);
    std::printf("msh: %s: %s %s%s (normals: %ld from the file, %ld generated; dropped %s, %s and %s; %s) in "
                "%.2f s\n",
                Printable(in).c_str(), to.empty() ? "read" : "wrote", triangles.c_str(), toOut.c_str(),
                model.trianglesWithFileNormals, model.trianglesWithGeneratedNormals,
                Count(model.pointsDropped, "point").c_str(), Count(model.linesDropped, "line").c_str(),
                Count(model.zeroAreaTrianglesDropped, "zero-area triangle").c_str(), fit, seconds);
}

}  // namespace

int ConvertModel(const std::string& in, const std::string& out, const ConvertOptions& options) {
    const auto start = Clock::now();
    // Checked before the importer and its time limit start.
    const Status regular = CheckRegularFile(in);
    if (!regular) return Report(in, regular.reason()), 1;
    const Status writable = CheckOutFor(out);
    if (!writable) return Report(out, writable.reason()), 1;

    errno = 0;
    ReplacingFile target(out.c_str());
    if (!target.stream()) return Report(out, WriteFailure().reason), 1;
    ProgressBar bar(isatty(STDERR_FILENO));
    Status taken;
    const Result<ImportSummary> imported =
        ImportInChild(in, options.up, options.framing, bar, options.limits, target.stream(), taken, nullptr);
    // The write's failure is looked at first and blamed on out, the import's on in. A full disk,
    // for instance, can leave imported good and only taken failed.
    if (!taken) return Report(out, taken.reason()), 1;
    if (!imported) return Report(in, imported.reason()), 1;
    const Status saved = target.Commit();
    if (!saved) return Report(out, saved.reason()), 1;
    // Finished before the summary goes to standard output, so that the two don't mix on a
    // terminal.
    bar.Finish();
    PrintSummary(in, out, *imported, options.framing.mode != FitMode::kNone, start);
    return 0;
}

PipedConversion ConvertModelInto(const std::string& in, std::FILE* pipe, const ConvertOptions& options,
                                 const std::function<void()>& modelRead) {
    const auto start = Clock::now();
    ProgressBar bar(isatty(STDERR_FILENO));
    Status taken;
    const Result<ImportSummary> imported =
        ImportInChild(in, options.up, options.framing, bar, options.limits, pipe, taken, modelRead);
    // The other order than in ConvertModel: a failure of the import is reported even when the
    // write failed too, while a write that failed alone goes to the caller without a report.
    if (!imported) return Report(in, imported.reason()), PipedConversion::kFailed;
    if (!taken) return PipedConversion::kNotTaken;
    bar.Finish();
    PrintSummary(in, "", *imported, options.framing.mode != FitMode::kNone, start);
    std::fflush(stdout);  // said now: the program may run long after
    return PipedConversion::kWhole;
}
