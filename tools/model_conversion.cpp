/*
 * Turns a model into a mesh file, choosing the way by the input's first four bytes. A file that
 * already has the mesh magic is read directly in this process, so neither fitting nor the import
 * limits apply to it; anything else goes through ImportInChild. Both ways fill the same model,
 * which is complete in memory before the output is written. Success prints one summary line to
 * stdout, and a failure one line to stderr naming the file at fault.
 */
#include "model_conversion.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "little_endian.h"
#include "mesh_file.h"
#include "progress_bar.h"
#include "regular_file.h"

namespace {

bool Fail(const std::string& file, const std::string& cause) {
    std::fprintf(stderr, "msh: %s: %s\n", file.c_str(), cause.c_str());
    return false;
}

// Opens in to look at its first bytes: false, with the cause, when it can't.
// Only a regular file, checked before the importer and its time limit start.
bool StartsWithMeshMagic(const std::string& in, bool& isMeshFile, std::string& cause) {
    cause = WhyNotARegularFile(in);
    if (!cause.empty()) return false;
    std::FILE* file = std::fopen(in.c_str(), "rb");
    if (!file) {
        cause = std::string("cannot open it: ") + std::strerror(errno);
        return false;
    }
    unsigned char magic[4];
    // A file shorter than four bytes is no mesh file but still counts as readable, so it goes on
    // to the importer.
    isMeshFile = std::fread(magic, 1, 4, file) == 4 && DecodeLittleEndian32(magic) == kMeshFileMagic;
    // Tells a failed read from a merely short file; it has to be asked before fclose ends the
    // stream.
    const bool readable = !std::ferror(file);
    std::fclose(file);
    if (!readable) cause = "cannot read it";
    return readable;
}

}  // namespace

bool ConvertModel(const std::string& in, const std::string& out, const ConvertOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    // Progress is drawn on stderr only when that is a terminal, which keeps it out of redirected
    // logs.
    const bool terminal = isatty(STDERR_FILENO);
    bool isMeshFile = false;
    std::string cause;
    if (!StartsWithMeshMagic(in, isMeshFile, cause)) return Fail(in, cause);

    IsolatedImport model;
    if (isMeshFile) {
        std::int32_t count = 0;
        if (!ReadMeshFile(in.c_str(), model.triangles, count)) return Fail(in, "is not a complete mesh file");
    } else {
        model = ImportInChild(in, options.fit, terminal, options.limits);
        if (!model.error.empty()) return Fail(in, model.error);
    }

    std::int32_t written = 0;
    ProgressBar bar("writing", terminal);
    if (!WriteMeshFile(out.c_str(), model.triangles, written, [&](double fraction) { bar.Show(fraction); }))
        return Fail(out, "cannot write it");
    bar.Finish();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (isMeshFile) {
        std::printf("msh: %s: copied %d triangles record for record to %s in %.2f s\n", in.c_str(), written,
                    out.c_str(), seconds);
    } else {
        char fit[64] = "not fitted";
        // %g yields at most 13 characters, as in -1.23457e+308, so the text fits the buffer.
        if (options.fit) std::snprintf(fit, sizeof fit, "fitted, scale %g", model.fitScale);
        std::printf("msh: %s: wrote %d triangles to %s (normals: %ld from the file, %ld generated; dropped "
                    "%ld points and %ld lines; %s) in %.2f s\n",
                    in.c_str(), written, out.c_str(), model.trianglesWithFileNormals,
                    model.trianglesWithGeneratedNormals, model.pointsDropped, model.linesDropped, fit, seconds);
    }
    return true;
}
