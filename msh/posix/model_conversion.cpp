#include "model_conversion.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "isolated_import.h"
#include "mesh_file.h"
#include "progress_bar.h"
#include "regular_file.h"
#include "report.h"

namespace {

std::string Count(long count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// The records into out as they come: msh holds none of them. A scratch file
// of msh's own is written in place and never synced (view and render remove
// its folder after one run); the user's file gets the safe replace.
class MeshFileSink : public RecordSink {
public:
    MeshFileSink(const std::string& out, bool outIsScratch, ProgressBar& bar)
        : out_(out), use_(outIsScratch ? MeshFileUse::kScratch : MeshFileUse::kKept), bar_(bar) {}

    Status Begin(const ImportSummary& summary) override {
        total_ = summary.triangles;
        file_.emplace(out_.c_str(), summary.triangles, use_);
        return Written(file_->opened());
    }

    Status Take(const Triangle* records, std::size_t count) override {
        taken_ += std::int64_t(count);
        bar_.Show("writing", double(taken_) / double(total_));
        return Written(file_->Add(records, count));
    }

    Status Commit() { return Written(file_->Commit()); }
    // Whether the failure was out's own rather than the model's.
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    Status Written(Status status) {
        if (!status) failure_ = status.reason();
        return status;
    }

    std::string out_;
    MeshFileUse use_;
    ProgressBar& bar_;
    std::optional<MeshFileWriter> file_;
    std::int64_t taken_ = 0, total_ = 0;
    std::string failure_;
};

}  // namespace

Status CheckFolderFor(const std::string& out) {
    const std::filesystem::path folder = std::filesystem::path(out).parent_path();
    std::error_code error;
    if (std::filesystem::is_directory(folder.empty() ? "." : folder, error)) return {};
    return Failure{"cannot write it: " + (error ? error.message() : std::string(std::strerror(ENOTDIR)))};
}

int ConvertModel(const std::string& in, const std::string& out, bool outIsScratch, const ConvertOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    // Checked before the importer and its time limit start.
    const Status regular = CheckRegularFile(in);
    if (!regular) return Report(in, regular.reason()), 1;
    const Status folder = CheckFolderFor(out);
    if (!folder) return Report(out, folder.reason()), 1;

    ProgressBar bar(isatty(STDERR_FILENO));
    MeshFileSink sink(out, outIsScratch, bar);
    const Result<ImportSummary> imported = ImportInChild(in, options.fit, bar, options.limits, sink);
    if (sink.failed()) return Report(out, sink.failure()), 1;
    if (!imported) return Report(in, imported.reason()), 1;
    const ImportSummary& model = *imported;
    const Status saved = sink.Commit();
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
