// quillmere_bench [--sizes N,N,...] [--runs R]: on tessellated spheres,
// measures the mesh file's Load and Save, the memory after Load, msh convert
// of the sphere as a binary STL and one viewer frame against the floor of
// each path, side by side in the same run, and prints the ratios as a table
// with the goals beside them; then the headless renderer: a whole run on the
// shipped cylinder in seconds, and on the largest sphere against one viewer
// frame of it. Frames need an X display. (--measure KIND FILE [SAVED] is how
// it runs one measurement in a new process of its own.)
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap_writer.h"
#include "convert_paths.h"
#include "cylinder_model.h"
#include "failure.h"
#include "file_paths.h"
#include "frame_paths.h"
#include "mesh_file.h"
#include "render_paths.h"
#include "shipped_ramp.h"
#include "sphere_model.h"
#include "spread.h"

namespace {

constexpr double kLoadGoal = 1.35, kSaveGoal = 1.15, kFrameGoal = 1.10, kGrowthGoal = 1.3, kMemoryGoal = 1.25,
                 kConvertGoal = 2.0;
constexpr double kRenderSecondsGoal = 0.5;  // "well under a second"
// A render loads the mesh and draws one frame; starting, reading back and the
// PNG must stay small beside those two.
constexpr double kRenderFrameGoal = 3.0;
constexpr int kRenderSize = 400;

struct Options {
    std::vector<int> sizes{10000, 100000, 1000000};
    int runs = 9;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--sizes") == 0 && hasValue) {
            options.sizes.clear();
            std::istringstream list(argv[++i]);
            for (std::string size; std::getline(list, size, ',');) options.sizes.push_back(std::atoi(size.c_str()));
        } else if (std::strcmp(argv[i], "--runs") == 0 && hasValue) {
            options.runs = std::atoi(argv[++i]);
        } else {
            std::fputs("usage: quillmere_bench [--sizes N,N,...] [--runs R]\n", stderr);
            std::exit(2);
        }
    }
    for (int size : options.sizes)
        if (size < 16 || size > 20000000 || options.runs < 1) {
            std::fputs("quillmere_bench: sizes from 16 to 20000000 triangles, at least one run\n", stderr);
            std::exit(2);
        }
    return options;
}

// The benchmark's files live here and go with it, also when it exits early.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        char pattern[] = "/tmp/quillmere-bench-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("quillmere_bench: mkdtemp");
            std::exit(1);
        }
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

void PrintRow(const std::string& path, int triangles, const Spread& ratio, double goal) {
    std::printf("%-34s %9d %8.2f %8.2f %8.2f   <= %.2f  %s\n", path.c_str(), triangles, ratio.median, ratio.minimum,
                ratio.maximum, goal, ratio.median <= goal ? "met" : "missed");
    std::fflush(stdout);
}

std::vector<double> Ratios(const std::vector<double>& times, const std::vector<double>& floors) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < times.size(); ++i) ratios.push_back(times[i] / floors[i]);
    return ratios;
}

// A folder of its own holding mesh as cylinder.msh beside the ramp, for the renderer.
std::string RenderFolder(const std::string& name, const std::string& mesh) {
    std::filesystem::create_directory(name);
    std::filesystem::copy_file(mesh, name + "/cylinder.msh");
    std::filesystem::copy_file("tex4.dib", name + "/tex4.dib");
    return name;
}

// Cost per triangle at the largest size against the smallest, from the medians.
void PrintGrowth(const std::string& path, const std::map<int, double>& medianSeconds) {
    if (medianSeconds.size() < 2) return;
    const auto& [small, smallSeconds] = *medianSeconds.begin();
    const auto& [large, largeSeconds] = *medianSeconds.rbegin();
    const double growth = (largeSeconds / large) / (smallSeconds / small);
    PrintRow(path + " per triangle vs " + std::to_string(small), large, Spread{growth, growth, growth}, kGrowthGoal);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0 && std::strcmp(argv[2], "importer") == 0) {
        std::printf("%.9g\n", TimeImporterAlone(argv[3]));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0 && std::strcmp(argv[2], "plain-import") == 0) {
        std::printf("%.9g\n", TimePlainImport(argv[3]));
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--measure") == 0) {
        std::printf("%.9g\n", MeasureHere(argv[2], argv[3], argv[4]));
        return 0;
    }
    const Options options = ParseOptions(argc, argv);
    static ScratchFolder scratch;
    if (chdir(scratch.path.c_str()) != 0) {
        std::perror("quillmere_bench: chdir");
        return 1;
    }
    if (!WriteBitmap24("tex4.dib", kShippedRampWidth, 1, ShippedRampRow())) ExitWithError("cannot write the ramp");
    std::map<int, std::string> meshes;  // by triangle count
    for (int size : options.sizes) {
        const std::list<Triangle> sphere = BuildSphere(size);
        const int triangles = int(sphere.size());
        const std::string name = "sphere-" + std::to_string(triangles) + ".msh";
        std::int32_t count = 0;
        if (!WriteMeshFile(name.c_str(), sphere, count)) ExitWithError("cannot write " + name);
        meshes[triangles] = name;
        WriteBinaryStl("sphere-" + std::to_string(triangles) + ".stl", sphere);
    }

    std::printf("Ratios to each path's floor over %d runs (the median, then the lowest and highest)\n\n", options.runs);
    std::printf("%-34s %9s %8s %8s %8s   %-7s %s\n", "path", "triangles", "median", "min", "max", "goal", "");
    std::map<int, double> loadSeconds, frameSeconds;
    for (const auto& [triangles, name] : meshes) {
        std::vector<double> load, loadFloor, save, saveFloor;
        for (int run = 0; run < options.runs; ++run) {
            loadFloor.push_back(MeasureInNewProcess("load-floor", name, "saved.msh"));
            load.push_back(MeasureInNewProcess("load", name, "saved.msh"));
            saveFloor.push_back(MeasureInNewProcess("save-floor", name, "saved.msh"));
            save.push_back(MeasureInNewProcess("save", name, "saved.msh"));
        }
        PrintRow("Load / one fread", triangles, SpreadOf(Ratios(load, loadFloor)), kLoadGoal);
        PrintRow("Save / one fwrite, fsync, rename", triangles, SpreadOf(Ratios(save, saveFloor)), kSaveGoal);
        const double memory = MeasureInNewProcess("memory", name, "saved.msh");
        PrintRow("memory after Load / 120 B a record", triangles, Spread{memory, memory, memory}, kMemoryGoal);
        loadSeconds[triangles] = SpreadOf(load).median;
    }
    PrintGrowth("Load", loadSeconds);
    for (const auto& [triangles, name] : meshes) {
        const std::string stl = "sphere-" + std::to_string(triangles) + ".stl";
        std::vector<double> convert, importer, plain;
        for (int run = 0; run < options.runs; ++run) {
            plain.push_back(MeasureInNewProcess("plain-import", stl, ""));
            importer.push_back(MeasureInNewProcess("importer", stl, ""));
            convert.push_back(TimeConvert(stl, "converted.msh"));
        }
        PrintRow("msh convert STL / importer alone", triangles, SpreadOf(Ratios(convert, importer)), kConvertGoal);
        // Against reading alone the smooth normals that STL lacks are counted too.
        PrintRow("msh convert STL / plain import", triangles, SpreadOf(Ratios(convert, plain)), kConvertGoal);
    }

    const std::list<Triangle> cylinder = BuildCylinder();
    std::int32_t cylinderTriangles = 0;
    if (!WriteMeshFile("cylinder.msh", cylinder, cylinderTriangles)) {
        std::fputs("quillmere_bench: cannot write cylinder.msh\n", stderr);
        return 1;
    }
    const std::string cylinderFolder = RenderFolder("render-cylinder", "cylinder.msh");
    std::vector<double> renders;
    for (int run = 0; run < options.runs; ++run) renders.push_back(TimeRender(cylinderFolder, kRenderSize, kRenderSize));
    PrintRow("render 400x400 cylinder, seconds", cylinderTriangles, SpreadOf(renders), kRenderSecondsGoal);

    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("frame rows: skipped, there is no X display (DISPLAY is not set)\n");
        return 0;
    }
    OpenFrameWindow();
    for (const auto& [triangles, name] : meshes) {
        PrepareFrames(name);
        TimeFrames();  // the first frame after a load warms caches for both kinds
        std::vector<double> frame, frameFloor;
        for (int run = 0; run < options.runs; ++run) {
            const FrameTimes times = TimeFrames();
            frame.push_back(times.frame);
            frameFloor.push_back(times.frameFloor);
        }
        PrintRow("frame / bare submission", triangles, SpreadOf(Ratios(frame, frameFloor)), kFrameGoal);
        frameSeconds[triangles] = SpreadOf(frame).median;
    }
    PrintGrowth("frame", frameSeconds);

    // The whole render process of the largest model, side by side with one
    // viewer frame of it.
    const auto& [largest, largestName] = *meshes.rbegin();
    const std::string largestFolder = RenderFolder("render-largest", largestName);
    std::vector<double> render, frame;
    for (int run = 0; run < options.runs; ++run) {
        frame.push_back(TimeFrames().frame);
        render.push_back(TimeRender(largestFolder, kRenderSize, kRenderSize));
    }
    PrintRow("render process / one frame", largest, SpreadOf(Ratios(render, frame)), kRenderFrameGoal);
    return 0;
}
