/*
 * Writes triangle lists as model files and runs msh on such files, timing the whole process from
 * start to exit. TimeConvert goes through TimeMsh, and a run of msh that fails ends the benchmark
 * instead of giving a time.
 */
#include "model_paths.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "failure.h"
#include "program_run.h"
#include "spread.h"

namespace {

struct File {
    explicit File(const std::string& path) : path(path), stream(std::fopen(path.c_str(), "wb")) {
        if (!stream) ExitWithError("cannot write " + path);
    }
    // Closing writes out what stdio still holds, so a failure of that last write ends the program
    // here.
    ~File() {
        if (std::fclose(stream) != 0) ExitWithError("cannot write " + path);
    }
    std::string path;
    std::FILE* stream;
};

}  // namespace

void WriteObj(const std::string& path, const std::list<Triangle>& triangles) {
    File file(path);
    for (const Triangle& t : triangles)
        for (const Vertex& v : t.vertices) std::fprintf(file.stream, "v %.7g %.7g %.7g\n", v.position.x, v.position.y, v.position.z);
    // No corner is shared, so the indices just count up, from 1 in OBJ: the second triangle is 4 5
    // 6.
    for (std::size_t i = 0; i < triangles.size(); ++i)
        std::fprintf(file.stream, "f %zu %zu %zu\n", 3 * i + 1, 3 * i + 2, 3 * i + 3);
}

void WritePly(const std::string& path, const std::list<Triangle>& triangles) {
    File file(path);
    std::fprintf(file.stream,
                 "ply\nformat binary_little_endian 1.0\nelement vertex %zu\nproperty float x\nproperty float y\n"
                 "property float z\nelement face %zu\nproperty list uchar int vertex_indices\nend_header\n",
                 3 * triangles.size(), triangles.size());
    for (const Triangle& t : triangles)
        for (const Vertex& v : t.vertices) {
            // The bytes go out in the machine's own order, so the header's little_endian holds
            // only on a little-endian machine.
            const float p[3] = {v.position.x, v.position.y, v.position.z};
            std::fwrite(p, sizeof p, 1, file.stream);
        }
    // PLY counts from 0, so the second triangle is 3 4 5; a face takes 13 bytes, the count byte
    // and three indices.
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const unsigned char corners = 3;
        const std::int32_t face[3] = {std::int32_t(3 * i), std::int32_t(3 * i + 1), std::int32_t(3 * i + 2)};
        std::fwrite(&corners, 1, 1, file.stream);
        std::fwrite(face, sizeof face, 1, file.stream);
    }
}

MshRun TimeMsh(const std::vector<std::string>& args) {
    std::vector<std::string> command{MSH_PATH};
    command.insert(command.end(), args.begin(), args.end());
    RunOptions apart;
    apart.capture = Capture::kApart;
    RunResult run;
    const double seconds = SecondsOf([&] { run = RunProgram(command, apart); });
    // The message names args[1], so callers must pass at least two arguments.
    if (run.status != 0) ExitWithError("msh " + args[0] + " " + args[1] + " failed: " + run.errors);
    return MshRun{seconds, run.peakKiB};
}

MshRun TimeConvert(const std::string& model) {
    std::filesystem::remove("converted.msh");
    sync();
    return TimeMsh({"convert", model, "converted.msh"});
}

bool InPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    // Empty entries are skipped, and an unset PATH finds nothing.
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}
