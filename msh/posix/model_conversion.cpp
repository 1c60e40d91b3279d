#include "model_conversion.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "isolated_import.h"
#include "mesh_file.h"
#include "progress_bar.h"
#include "regular_file.h"
#include "report.h"

namespace {

std::string Count(long count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

}  // namespace

std::string WhyNoFolderFor(const std::string& out) {
    const std::filesystem::path folder = std::filesystem::path(out).parent_path();
    std::error_code error;
    if (std::filesystem::is_directory(folder.empty() ? "." : folder, error)) return "";
    return "cannot write it: " + (error ? error.message() : std::string(std::strerror(ENOTDIR)));
}

bool ConvertModel(const std::string& in, const std::string& out, bool outIsScratch, const ConvertOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    // Checked before the importer and its time limit start.
    const std::string notRegular = WhyNotARegularFile(in);
    if (!notRegular.empty()) return Report(in, notRegular);
    const std::string noFolder = WhyNoFolderFor(out);
    if (!noFolder.empty()) return Report(out, noFolder);

    ProgressBar bar(isatty(STDERR_FILENO));
    IsolatedImport model = ImportInChild(in, options.fit, bar, options.limits);
    if (!model.error.empty()) return Report(in, model.error);

    std::int32_t written = 0;
    errno = 0;
    if (!WriteMeshFile(out.c_str(), model.triangles, written,
                       [&](double fraction) { bar.Show("writing", fraction); }))
        return Report(out, WithReason("cannot write it"));
    bar.Finish();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string to = outIsScratch ? "" : " to " + out;
    if (model.meshFile) {
        std::printf("msh: %s: copied %s record for record%s in %.2f s\n", in.c_str(), Count(written, "triangle").c_str(),
                    to.c_str(), seconds);
    } else {
        char fit[64] = "not fitted";
        if (options.fit) std::snprintf(fit, sizeof fit, "fitted, scale %g", model.fitScale);
        std::printf("msh: %s: %s %s%s (normals: %ld from the file, %ld generated; dropped %s and %s; %s) in %.2f s\n",
                    in.c_str(), outIsScratch ? "read" : "wrote", Count(written, "triangle").c_str(), to.c_str(),
                    model.trianglesWithFileNormals, model.trianglesWithGeneratedNormals,
                    Count(model.pointsDropped, "point").c_str(), Count(model.linesDropped, "line").c_str(), fit,
                    seconds);
    }
    return true;
}
