/*
 * Times loading and saving a mesh file, and the plain reads and writes they are compared with.
 * MeasureInNewProcess starts this same executable with --measure; the child's main passes kinds
 * such as load to MeasureHere and prints the number it returns, which the parent parses from the
 * output. File sizes, and for saves the data to write, are got ready before the clock starts.
 */
#include "file_paths.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "failure.h"
#include "mesh.h"
#include "program_run.h"
#include "spread.h"

namespace {


std::size_t FileSize(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) ExitWithError("cannot open " + path);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return std::size_t(size);
}

// Into fresh memory, left uninitialised, so that its page faults fall inside
// the read as those of a loaded mesh's nodes do.
std::unique_ptr<unsigned char[]> ReadWhole(const std::string& path, std::size_t size) {
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file || std::fread(buffer.get(), 1, size, file) != size) ExitWithError("cannot read " + path);
    std::fclose(file);
    return buffer;
}

void WriteWholeAndReplace(const std::string& path, const unsigned char* bytes, std::size_t size) {
    const std::string temporary = path + ".floor";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    // The flush must come first: fsync reaches only what stdio has already handed to the system.
    if (!file || std::fwrite(bytes, 1, size, file) != size || std::fflush(file) != 0 || fsync(fileno(file)) != 0)
        ExitWithError("cannot write " + temporary);
    std::fclose(file);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) ExitWithError("cannot rename " + temporary);
    const int folder = open(".", O_RDONLY | O_DIRECTORY);
    if (folder < 0 || fsync(folder) != 0) ExitWithError("cannot sync the folder");
    close(folder);
}

void Load(Mesh& mesh, const std::string& path) {
    if (!mesh.Load(path.c_str())) ExitWithError("cannot load " + path);
}

std::size_t BytesInUse() {
    // Large blocks that malloc maps on their own are counted in hblkhd, not in uordblks, so both
    // are needed.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace

double MeasureHere(const std::string& kind, const std::string& mesh, const std::string& saved) {
    const std::size_t size = FileSize(mesh);
    if (kind == "load-floor") return SecondsOf([&] { ReadWhole(mesh, size); });
    if (kind == "save-floor") {
        const auto bytes = ReadWhole(mesh, size);
        return SecondsOf([&] { WriteWholeAndReplace(saved, bytes.get(), size); });
    }
    const std::size_t before = BytesInUse();
    Mesh loaded;
    if (kind == "load") return SecondsOf([&] { Load(loaded, mesh); });
    Load(loaded, mesh);
    // The 8 bytes taken off aren't records: growth of 1,500,000 bytes for a file of 1,200,008
    // gives 1.25.
    if (kind == "memory") return double(BytesInUse() - before) / double(size - 8);
    if (kind == "save") {
        return SecondsOf([&] {
            if (!loaded.Save(saved.c_str())) ExitWithError("cannot save " + saved);
        });
    }
    ExitWithError("no measurement called " + kind);
}

double MeasureInNewProcess(const std::string& kind, const std::string& mesh, const std::string& saved) {
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args{self, "--measure", kind, mesh};
    // main hands a kind to MeasureHere only when SAVED is there too, so load and memory need one
    // although they don't use it.
    if (!saved.empty()) args.push_back(saved);
    RunOptions apart;
    apart.capture = Capture::kApart;
    const RunResult run = RunProgram(args, apart);
    char* end = nullptr;
    const double value = std::strtod(run.output.c_str(), &end);
    // strtod gives 0 for text without a number, so end is checked lest a silent child pass for a
    // measurement of zero.
    if (run.status != 0 || end == run.output.c_str())
        ExitWithError("the measurement " + kind + " of " + mesh + " failed: " + run.errors);
    return value;
}
