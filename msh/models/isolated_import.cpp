/*
 * Reads a model or a mesh file in a child process, checks it, fits a model when asked, and has the
 * child write the triangles to the parent's open file. The child runs ReadHere, then
 * AnswerAndWrite, which sends one Answer frame and, after a good read, writes the records and
 * sends a kWritten frame. ImportInChild expects the frames in that order and calls Finish whatever
 * came. IsolatedImport hides from the later steps which kind of file was read.
 */
#include "isolated_import.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "drawable_triangles.h"
#include "isolated_child.h"
#include "little_endian.h"
#include "mesh_file.h"
#include "model_fit.h"
#include "replacing_file.h"

namespace {

// The child's whole read: a model, made into triangles as they are written,
// or a mesh file's records as they are.
struct IsolatedImport {
    ModelImport model;
    bool meshFile = false;
    std::vector<Triangle> records;  // a mesh file's
    bool fitted = false;
    ViewFit fit;

    std::size_t triangles() const { return meshFile ? records.size() : model.triangles(); }
    // Triangles first to first + count - 1, as the viewer gets them.
    void Make(std::size_t first, std::size_t count, Triangle* out) const {
        if (meshFile) {
            std::copy(records.data() + first, records.data() + first + count, out);
            return;
        }
        model.Make(first, count, out);
        // The fit is applied to each block as it is made, so the imported model keeps its own
        // coordinates and asking for the same triangles twice gives the same result.
        if (fitted) Place(fit, out, count);
    }
    // The maker holds this object's address, so it may be used only while the object lives and
    // stays where it is.
    TriangleMaker Maker() const {
        return [this](std::size_t first, std::size_t count, Triangle* out) { Make(first, count, out); };
    }
};

constexpr std::size_t kMaxErrorBytes = 4096;

// The child's progress on msh's bar. The child reads untrusted files: only a
// phase msh knows, at a fraction it can draw, reaches the terminal.
class ProgressOnBar final : public ChildProgress {
public:
    explicit ProgressOnBar(ProgressBar& bar) : bar_(bar) {}
    void Show(const std::string& phase, double fraction) override {
        const bool known = phase == kReadingPhase || phase == kNormalsPhase || phase == kWritingPhase;
        // A NaN fraction fails both comparisons and is dropped.
        if (known && fraction >= 0 && fraction <= 1) bar_.Show(phase, fraction);
    }
    void Tick() override { bar_.Tick(); }

private:
    ProgressBar& bar_;
};

// What the child answers before it writes the mesh file.
struct Answer {
    // Crosses the pipe as raw bytes, which works because both ends are the same program; the
    // parent accepts only a frame of exactly this size.
    std::int64_t triangles, withFileNormals, withGeneratedNormals, points, lines, zeroArea;
    double fitScale;
    std::int32_t meshFile;
    // Zero tells the parent that the read succeeded; error has no terminator, so this length alone
    // ends it.
    std::uint32_t errorLength;
    char error[kMaxErrorBytes];
};

// A file that can't be opened or has fewer than 4 bytes gives false and goes to Import like any
// model.
bool StartsWithMeshFileMagic(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char magic[4];
    const bool found = std::fread(magic, 1, 4, file) == 4 && DecodeLittleEndian32(magic) == kMeshFileMagic;
    std::fclose(file);
    return found;
}

Result<IsolatedImport> ReadAsIs(const std::string& path, const ImportLimits& limits) {
    IsolatedImport result;
    result.meshFile = true;
    std::int32_t count = 0;
    // On failure count tells the causes apart: a file long enough for its count was stopped by
    // memory, any other is called incomplete, also when count is still 0.
    if (!ReadMeshFile(path.c_str(), result.records, count))
        return Failure{MeshFileHoldsItsRecords(path, count) ? OutOfMemory(limits.memoryMiB)
                                                            : "is not a complete mesh file"};
    return result;
}

Result<IsolatedImport> Import(const std::string& path, UpAxis up, ParentChannel& parent, const ImportLimits& limits) {
    Result<ModelImport> imported =
        ImportModel(path, up, [&](const char* phase, double fraction) { parent.SendProgress(phase, fraction); });
    // The importer catches its own failed allocations and says only this.
    if (!imported && imported.reason() == std::bad_alloc().what()) return Failure{OutOfMemory(limits.memoryMiB)};
    if (!imported) return Failure{imported.reason()};
    IsolatedImport result;
    result.model = std::move(*imported);
    return result;
}

// Turns bad_alloc and other standard exceptions into a Failure, so that the parent hears a reason
// in the Answer instead of finding a dead child.
Result<IsolatedImport> ReadHere(const std::string& path, UpAxis up, const Framing& framing, ParentChannel& parent,
                                const ImportLimits& limits) {
    try {
        Result<IsolatedImport> result =
            StartsWithMeshFileMagic(path) ? ReadAsIs(path, limits) : Import(path, up, parent, limits);
        if (!result) return result;
        const Status drawable = CheckDrawable(result->triangles(), result->Maker(), result->meshFile);
        if (!drawable) return Failure{drawable.reason()};
        if (framing.mode != FitMode::kNone && !result->meshFile) {
            // fitted is still false here, so Make gives FitModel the triangles as imported;
            // setting it earlier would place them by the unfinished fit.
            result->fit = FitModel(result->triangles(), result->Maker(), framing);
            if (result->fit.scale == 0) return Failure{"all its points lie in one place, so it has no size to fit"};
            result->fitted = true;
        }
        return result;
    } catch (const std::bad_alloc&) {
        return Failure{OutOfMemory(limits.memoryMiB)};
    } catch (const std::exception& failure) {
        return Failure{std::string("the importer failed: ") + failure.what()};
    }
}

// Fixed storage: answering allocates nothing, however little memory is left.
Answer g_answer;

bool SendAnswer(const Result<IsolatedImport>& read, ParentChannel& parent) {
    static const IsolatedImport kNone;
    const IsolatedImport& result = read ? *read : kNone;
    const ModelImport& model = result.model;
    const std::string& error = read.reason();
    // The values are given by position and must follow the order of Answer's fields. A reason of
    // 5000 bytes is cut to 4096.
    g_answer = Answer{std::int64_t(result.triangles()),
                      model.trianglesWithFileNormals,
                      model.trianglesWithGeneratedNormals,
                      model.pointsDropped,
                      model.linesDropped,
                      model.zeroAreaTrianglesDropped,
                      result.fitted ? result.fit.scale : 0,
                      result.meshFile,
                      std::uint32_t(std::min(error.size(), kMaxErrorBytes)),
                      {}};
    std::memcpy(g_answer.error, error.data(), g_answer.errorLength);
    return parent.Send(FrameKind::kAnswer, &g_answer, sizeof g_answer);
}

// The triangles into out, a block at a time: a mesh file's from where they
// lie, a model's made side by side; the fraction written is told after each.
constexpr std::size_t kTrianglesPerWrite = std::size_t(1) << 16;

Status WriteRecords(const IsolatedImport& read, int out, ParentChannel& parent) {
    errno = 0;
    std::FILE* stream = fdopen(out, "wb");
    if (!stream) return WriteFailure();
    const std::size_t triangles = read.triangles();
    MeshFileWriter writer(stream, std::int32_t(triangles));
    if (!writer.opened()) return writer.opened();
    std::vector<Triangle> block(read.meshFile ? 0 : std::min(kTrianglesPerWrite, triangles));
    for (std::size_t first = 0; first < triangles; first += kTrianglesPerWrite) {
        // The last block may be short: 150000 triangles go out as 65536, 65536 and 18928, with the
        // fractions 0.44, 0.87 and 1 told after them.
        const std::size_t count = std::min(kTrianglesPerWrite, triangles - first);
        const Triangle* records = read.records.data() + first;
        if (!read.meshFile) {
            MakeSideBySide(
                count, [&](std::size_t at, std::size_t size, Triangle* made) { read.Make(first + at, size, made); },
                block.data());
            records = block.data();
        }
        const Status added = writer.Add(records, count);
        if (!added) return added;
        parent.SendProgress(kWritingPhase, double(first + count) / double(triangles));
    }
    return writer.Finish();
}

// Returns whether the whole answer was sent, not whether the work succeeded: a refused model or a
// failed write is told in a frame and still gives true, so that Finish doesn't add a second
// failure.
bool AnswerAndWrite(const Result<IsolatedImport>& read, int out, ParentChannel& parent) {
    if (!SendAnswer(read, parent)) return false;
    if (!read || read->triangles() > INT32_MAX) return true;  // msh refuses such a count and waits for no file
    const Status written = WriteRecords(*read, out, parent);
    const std::string& failure = written.reason();
    return parent.Send(FrameKind::kWritten, failure.data(), std::min(failure.size(), kMaxErrorBytes));
}

}  // namespace

// The records start after 8 bytes, and more bytes behind them are allowed. count > 0 is tested
// first so that a negative count never becomes a huge unsigned one; a size that can't be read
// gives false.
bool MeshFileHoldsItsRecords(const std::string& path, std::int32_t count) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && count > 0 && size >= 8 + std::uintmax_t(count) * sizeof(Triangle);
}

Result<ImportSummary> ImportInChild(const std::string& path, UpAxis up, const Framing& framing, ProgressBar& bar,
                                    const ImportLimits& limits, std::FILE* out, Status& written,
                                    const std::function<void()>& modelRead) {
    const int outFile = fileno(out);
    IsolatedChild child({limits.seconds, limits.memoryMiB}, [&](ParentChannel& parent) {
        // Never freed: the child ends once it has written, without spending
        // the time limit on freeing a large model.
        const auto* result = new Result<IsolatedImport>(ReadHere(path, up, framing, parent, limits));
        return AnswerAndWrite(*result, outFile, parent);
    }, outFile);
    bar.Show("reading", 0);  // the seconds count from here, whatever the importer reports
    ProgressOnBar progress(bar);
    ImportSummary summary;
    std::string error;
    Frame frame;
    bool answered =
        child.Next(frame, progress) && frame.kind == FrameKind::kAnswer && frame.bytes.size() == sizeof(Answer);
    if (answered) {
        const Answer& answer = *reinterpret_cast<const Answer*>(frame.bytes.data());
        // The length came from the child, so it is bounded again before it is used to read error.
        error.assign(answer.error, std::min<std::size_t>(answer.errorLength, kMaxErrorBytes));
        // The same bound at which AnswerAndWrite stops, so the parent doesn't wait for a kWritten
        // frame that won't come.
        if (error.empty() && !(answer.triangles >= 0 && answer.triangles <= INT32_MAX))
            error = "it holds more triangles than a mesh file takes (" + std::to_string(INT32_MAX) + ")";
        summary.triangles = error.empty() ? std::int32_t(answer.triangles) : 0;
        summary.trianglesWithFileNormals = answer.withFileNormals;
        summary.trianglesWithGeneratedNormals = answer.withGeneratedNormals;
        summary.pointsDropped = answer.points;
        summary.linesDropped = answer.lines;
        summary.zeroAreaTrianglesDropped = answer.zeroArea;
        summary.fitScale = answer.fitScale;
        summary.meshFile = answer.meshFile != 0;
        if (error.empty()) {
            // Called before the wait for kWritten: when out is a pipe, the child can finish
            // writing a large model only while something reads the other end.
            if (modelRead) modelRead();
            answered = child.Next(frame, progress) && frame.kind == FrameKind::kWritten;
            if (answered && !frame.bytes.empty())
                written = Failure{std::string(frame.bytes.begin(), frame.bytes.end())};
        }
    }
    // Reached on every path, with answered false when a frame was missing or wrong, so that Finish
    // kills the child.
    const Status ended = child.Finish(answered);
    // The child's own reason goes before the way it ended. A failed write isn't returned here: the
    // caller must look at written too.
    if (!error.empty()) return Failure{error};
    if (!ended) return Failure{ended.reason()};
    return summary;
}
