/*
 * Converts in steps, each of which reports its failure and returns 1: check both paths, open the
 * output, import into its stream, commit. MeshFileTarget owns that stream and the import only
 * borrows it, so the target must outlive the import. Commit comes only after a successful import;
 * an earlier return leaves the cleanup to the target's destructor.
 */
#include "model_conversion.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "isolated_import.h"
#include "file_names.h"
#include "replacing_file.h"
#include "progress_bar.h"
#include "regular_file.h"
#include "report.h"

namespace {

// Only 1 is singular: "1 point", but "0 points" and "2 points".
std::string Count(long count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// out, opened for the import child to write: the user's file through the
// safe replace, a scratch file of msh's own in place and never synced (view
// and render remove its folder after one run).
class MeshFileTarget {
public:
    MeshFileTarget(const std::string& out, bool outIsScratch) {
        // Cleared so that a code left by some earlier call is not taken for the cause of a failed
        // open.
        errno = 0;
        if (outIsScratch)
            scratch_ = OpenFile(out.c_str(), "wb");
        else
            kept_ = std::make_unique<ReplacingFile>(out.c_str());
        if (!stream()) opened_ = WriteFailure();
    }
    ~MeshFileTarget() {
        // Reached with a stream only when Commit was not called, since Commit sets scratch_ to
        // null.
        if (scratch_) std::fclose(scratch_);
    }
    // A copy would close the same scratch_ a second time.
    MeshFileTarget(const MeshFileTarget&) = delete;
    MeshFileTarget& operator=(const MeshFileTarget&) = delete;

    const Status& opened() const { return opened_; }
    std::FILE* stream() const { return kept_ ? kept_->stream() : scratch_; }
    // Call it once at most, and only when opened() holds: the scratch branch closes its stream
    // without a null test.
    Status Commit() {
        if (kept_) return kept_->Commit();
        errno = 0;
        // Closing flushes what is still buffered, so a full disk may show only here. The stream is
        // gone even when this fails, hence the null below in both cases.
        const bool closed = std::fclose(scratch_) == 0;
        scratch_ = nullptr;
        return closed ? Status{} : WriteFailure();
    }

private:
    std::unique_ptr<ReplacingFile> kept_;
    std::FILE* scratch_ = nullptr;
    Status opened_;
};

}  // namespace

Status CheckFolderFor(const std::string& out) {
    const std::filesystem::path folder = std::filesystem::path(out).parent_path();
    std::error_code error;
    // A bare name such as "a.dib" has an empty parent, which stands for the current folder.
    if (std::filesystem::is_directory(folder.empty() ? "." : folder, error)) return {};
    // A path that exists but is no folder sets no error, so the words for ENOTDIR are supplied.
    return Failure{"cannot write it: " + (error ? error.message() : std::string(std::strerror(ENOTDIR)))};
}

int ConvertModel(const std::string& in, const std::string& out, bool outIsScratch, const ConvertOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    // Checked before the importer and its time limit start.
    const Status regular = CheckRegularFile(in);
    if (!regular) return Report(in, regular.reason()), 1;
    const Status folder = CheckFolderFor(out);
    if (!folder) return Report(out, folder.reason()), 1;

    MeshFileTarget target(out, outIsScratch);
    if (!target.opened()) return Report(out, target.opened().reason()), 1;
    ProgressBar bar(isatty(STDERR_FILENO));
    Status taken;
    const Result<ImportSummary> imported = ImportInChild(in, options.fit, bar, options.limits, target.stream(), taken);
    // taken speaks of the output and imported of the input. It is tested first, so a failed write
    // is reported against out and not blamed on the model.
    if (!taken) return Report(out, taken.reason()), 1;
    if (!imported) return Report(in, imported.reason()), 1;
    const ImportSummary& model = *imported;
    // Saved before the summary is printed, so the line never claims a file that could not be kept.
    const Status saved = target.Commit();
    if (!saved) return Report(out, saved.reason()), 1;
    bar.Finish();
    const std::int32_t written = model.triangles;

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string to = outIsScratch ? "" : " to " + out;
    if (model.meshFile) {
        std::printf("msh: %s: copied %s record for record%s in %.2f s\n", in.c_str(), Count(written, "triangle").c_str(),
                    to.c_str(), seconds);
    } else {
        char fit[64] = "not fitted";
        if (options.fit) std::snprintf(fit, sizeof fit, "fitted, scale %g", model.fitScale);
        std::printf("msh: %s: %s %s%s (normals: %ld from the file, %ld generated; dropped %s, %s and %s; %s) in "
                    "%.2f s\n",
                    in.c_str(), outIsScratch ? "read" : "wrote", Count(written, "triangle").c_str(), to.c_str(),
                    model.trianglesWithFileNormals, model.trianglesWithGeneratedNormals,
                    Count(model.pointsDropped, "point").c_str(), Count(model.linesDropped, "line").c_str(),
                    Count(model.zeroAreaTrianglesDropped, "zero-area triangle").c_str(), fit, seconds);
    }
    return 0;
}
