/*
 * Reads a model or mesh file in a child process and carries the outcome back in frames. The child
 * runs ReadHere, then Send: one kAnswer frame with the counts and any error, then the triangles in
 * kRecords frames. ImportInChild receives them in that same order and counts down the triangles
 * announced. Both ends share Answer and Triangle as raw bytes, so a change to either layout or to
 * the order must be made on both sides. A failure on either side leaves words in error and no
 * triangles.
 */
#include "isolated_import.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "isolated_child.h"
#include "little_endian.h"
#include "mesh_file.h"
#include "model_fit.h"

namespace {

// The division rounds down, so a frame holds whole records only, as the parent requires.
constexpr std::size_t kTrianglesPerFrame = kMaxFrameBytes / sizeof(Triangle);
constexpr std::size_t kMaxErrorBytes = 4096;

// What the child sends ahead of its records.
struct Answer {
    std::int64_t triangles, withFileNormals, withGeneratedNormals, points, lines;
    double fitScale;
    std::int32_t meshFile;
    std::uint32_t errorLength;
    // Not null-terminated when full: errorLength says how many bytes count, and a longer message
    // is cut.
    char error[kMaxErrorBytes];
};

// A file that cannot be opened or has fewer than 4 bytes counts as no mesh file, and so goes to
// ImportModel.
bool StartsWithMeshFileMagic(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char magic[4];
    const bool found = std::fread(magic, 1, 4, file) == 4 && DecodeLittleEndian32(magic) == kMeshFileMagic;
    std::fclose(file);
    return found;
}

bool AllFinite(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Empty when the viewer can draw triangles as they are. The normals of a
// model are ours, made finite from finite coordinates unless these overflow.
std::string WhyNotDrawable(const std::list<Triangle>& triangles, bool meshFile) {
    if (triangles.empty()) return "it holds no triangles";
    for (const Triangle& t : triangles)
        for (const Vertex& v : t.vertices) {
            // Tested before the normal, so a vertex bad in both is reported by its coordinates.
            if (!AllFinite(v.position)) return "its coordinates are not all finite numbers";
            if (!AllFinite(v.normal))
                return meshFile ? "its normals are not all finite numbers"
                                : "its normals are not all finite numbers (coordinates or scales too large or too small)";
        }
    return "";
}

IsolatedImport ReadHere(const std::string& path, bool fit, ParentChannel& parent, const ImportLimits& limits) {
    IsolatedImport result;
    try {
        if (StartsWithMeshFileMagic(path)) {
            result.meshFile = true;
            std::int32_t count = 0;
            // A failed read has two possible causes, told apart by the size on disk: if the file
            // does hold the records its count announces, memory ran out; otherwise the file is cut
            // short.
            if (!ReadMeshFile(path.c_str(), result.triangles, count))
                result.error = MeshFileHoldsItsRecords(path, count) ? OutOfMemory(limits) : "is not a complete mesh file";
        } else {
            // Assigns the ModelImport part alone; meshFile and fitScale keep their values.
            static_cast<ModelImport&>(result) = ImportModel(
                path, [&](const char* phase, double fraction) { parent.SendProgress(phase, fraction); });
            // The importer catches its own failed allocations and says only this.
            if (result.error == std::bad_alloc().what()) result.error = OutOfMemory(limits);
        }
        if (result.error.empty()) result.error = WhyNotDrawable(result.triangles, result.meshFile);
        // Runs last, on triangles already known to be finite. The scale is stored within the
        // condition, and 0 means that there was no extent to scale.
        if (result.error.empty() && fit && !result.meshFile && (result.fitScale = FitToView(result.triangles)) == 0)
            result.error = "all its points lie in one place, so it has no size to fit";
    } catch (const std::bad_alloc&) {
        result.error = OutOfMemory(limits);
    } catch (const std::exception& failure) {
        result.error = std::string("the importer failed: ") + failure.what();
    }
    // Makes Send announce 0 triangles beside an error, so no record frames follow it.
    if (!result.error.empty()) result.triangles.clear();
    return result;
}

// Fixed storage: sending allocates nothing, however little memory is left.
Answer g_answer;
Triangle g_block[kTrianglesPerFrame];

bool Send(const IsolatedImport& result, ParentChannel& parent) {
    g_answer = Answer{std::int64_t(result.triangles.size()),
                      result.trianglesWithFileNormals,
                      result.trianglesWithGeneratedNormals,
                      result.pointsDropped,
                      result.linesDropped,
                      result.fitScale,
                      result.meshFile,
                      std::uint32_t(std::min(result.error.size(), kMaxErrorBytes)),
                      {}};
    std::memcpy(g_answer.error, result.error.data(), g_answer.errorLength);
    if (!parent.Send(FrameKind::kAnswer, &g_answer, sizeof g_answer)) return false;
    std::size_t count = 0;
    for (const Triangle& triangle : result.triangles) {
        g_block[count++] = triangle;
        // A full block is sent, and the remainder below then restarts count at 0. If a frame held
        // 3 triangles, 7 would go as 3, 3 and, after the loop, 1.
        if (count == kTrianglesPerFrame && !parent.Send(FrameKind::kRecords, g_block, count * sizeof(Triangle)))
            return false;
        count %= kTrianglesPerFrame;
    }
    // An exact multiple of the block size leaves nothing over, and no empty frame is sent.
    return count == 0 || parent.Send(FrameKind::kRecords, g_block, count * sizeof(Triangle));
}

}  // namespace

bool MeshFileHoldsItsRecords(const std::string& path, std::int32_t count) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The 8 bytes ahead of the records are counted too, and bytes after the last record are
    // allowed. count > 0 is tested before the cast, which would turn a negative count into a huge
    // one.
    return !error && count > 0 && size >= 8 + std::uintmax_t(count) * sizeof(Triangle);
}

IsolatedImport ImportInChild(const std::string& path, bool fit, ProgressBar& bar, const ImportLimits& limits) {
    IsolatedChild child(limits, [&](ParentChannel& parent) {
        // Never freed: the child ends once it has sent, without spending the
        // time limit on freeing a large model.
        const IsolatedImport* result = new IsolatedImport(ReadHere(path, fit, parent, limits));
        return Send(*result, parent);
    });
    bar.Show("reading", 0);  // the seconds count from here, whatever the importer reports
    IsolatedImport result;
    Frame frame;
    bool answered = child.Next(frame, bar) && frame.kind == FrameKind::kAnswer && frame.bytes.size() == sizeof(Answer);
    if (answered) {
        // Points into frame.bytes, which the next child.Next may overwrite: take everything needed
        // from answer before the record loop asks for another frame. The exact size test above is
        // what makes the cast readable.
        const Answer& answer = *reinterpret_cast<const Answer*>(frame.bytes.data());
        result.error.assign(answer.error, std::min<std::size_t>(answer.errorLength, kMaxErrorBytes));
        result.trianglesWithFileNormals = answer.withFileNormals;
        result.trianglesWithGeneratedNormals = answer.withGeneratedNormals;
        result.pointsDropped = answer.points;
        result.linesDropped = answer.lines;
        result.fitScale = answer.fitScale;
        result.meshFile = answer.meshFile != 0;
        try {
            for (std::int64_t left = result.error.empty() ? answer.triangles : 0; answered && left > 0;) {
                // A frame must hold whole records and no more than are still owed: with 5 left, a
                // frame of 6 ends the import as unanswered.
                answered = child.Next(frame, bar) && frame.kind == FrameKind::kRecords &&
                           frame.bytes.size() % sizeof(Triangle) == 0 &&
                           std::int64_t(frame.bytes.size() / sizeof(Triangle)) <= left;
                if (!answered) break;
                const Triangle* records = reinterpret_cast<const Triangle*>(frame.bytes.data());
                result.triangles.insert(result.triangles.end(), records, records + frame.bytes.size() / sizeof(Triangle));
                left -= std::int64_t(frame.bytes.size() / sizeof(Triangle));
            }
        } catch (const std::bad_alloc&) {
            result.error = "there is not enough memory for the model";
            answered = false;  // the child may still be sending: it is stopped
        }
    }
    const std::string failed = child.Finish(answered);
    // An error already known, from the child or from memory running out here, wins over what
    // Finish says of the child's end.
    if (result.error.empty()) result.error = failed;
    // Records received before a failure are dropped, so a caller never gets part of a model.
    if (!result.error.empty()) result.triangles.clear();
    return result;
}
