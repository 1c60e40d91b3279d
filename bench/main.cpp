// quillmere_bench [--sizes N,N,...] [--runs R]: on tessellated spheres,
// measures the mesh file's Load and Save, the memory after Load, msh convert
// of the sphere as a binary STL, an OBJ and a PLY (and its peak memory), the
// whole msh render (and f3d's where it is installed, with a 3 M row when the
// machine has the memory), msh convert of a fan about one vertex and one
// viewer frame against the floor of each path (the fan's: a sphere of as
// many triangles), side by side in the same run, and prints the ratios as a
// table with the goals beside them; msh render's batches of small models against the
// same one at a time, and a turntable against a conversion and the renderer
// drawing its frames; then the headless renderer: a whole run on the shipped
// cylinder in seconds, and on the largest sphere against one viewer frame of
// it; msh thumbnail of the cylinder and of a sphere against their floors. Frames need an X display. (--measure KIND FILE [SAVED] is how it runs
// one measurement in a new process of its own; --measure read-frame MESH,
// the median of a viewer frame of the mesh ended by reading a pixel back, is
// bench/web_rows.py's native side.)
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "batch_paths.h"
#include "convert_paths.h"
#include "cylinder_model.h"
#include "failure.h"
#include "fan_model.h"
#include "file_paths.h"
#include "frame_paths.h"
#include "mesh_file.h"
#include "model_paths.h"
#include "program_run.h"
#include "render_paths.h"
#include "shipped_ramp.h"
#include "sphere_model.h"
#include "spread.h"

namespace {

constexpr double kLoadGoal = 1.35, kSaveGoal = 1.15, kFrameGoal = 1.10, kGrowthGoal = 1.3, kMemoryGoal = 1.25,
                 kConvertGoal = 2.0;
// msh's model commands at 1 M triangles: convert against the
// importer's plain read, the whole render against its two floors, cost per
// triangle, peak memory, and the peer viewer f3d where it is installed.
constexpr double kConvertStlGoal = 1.8, kConvertObjGoal = 1.4, kConvertPlyGoal = 1.8, kMshRenderGoal = 1.3,
                 kMshRenderGrowthGoal = 1.1, kPeakBytesGoal = 200, kF3dStlGoal = 1.0, kF3dObjGoal = 0.6;
// A 3 M row, after the 1 M ones, needs about this much free memory (the bench's own sphere, the
// import child, the renderer), and fewer runs.
constexpr double kLargeRowBytes = 6e9;
constexpr int kLargeRowTriangles = 3000000, kLargeRowRuns = 3;
constexpr double kRenderSecondsGoal = 0.5;  // "well under a second"
// A render loads the mesh and draws one frame; starting, reading back and the
// PNG must stay small beside those two.
constexpr double kRenderFrameGoal = 3.0;
constexpr int kRenderSize = 400;
// A batch of small models (one render uses about one core) on all cores,
// against the same models one at a time shared out over the cores; and the
// cost a model of a batch twice as large.
constexpr int kBatchModels = 200, kBatchModelTriangles = 10000, kBatchRuns = 3;
constexpr double kBatchGoal = 1.5, kBatchGrowthGoal = 1.1;
// A turntable of the viewer's 36 steps against one conversion and one
// renderer drawing the same frames of the converted file, on the sphere
// nearest this size.
constexpr int kTurntableFrames = 36, kTurntableTriangles = 100000;
constexpr double kTurntableGoal = 1.5;
// A file manager's thumbnail: of the shipped cylinder against the bare
// renderer drawing it, and of a model of this size against the importer's
// plain read and the renderer drawing the converted file.
constexpr int kThumbnailSize = 256, kThumbnailTriangles = 100000;
constexpr double kThumbnailCylinderGoal = 1.3, kThumbnailModelGoal = 1.5;
// Smooth normals where a fan of this many triangles meets at one vertex,
// against a model of as many triangles whose vertices meet few.
constexpr int kFanTriangles = 150000;
constexpr double kFanGoal = 1.5;
// Where the faces at that vertex point every way (a hub of random far
// corners), each normal's neighbours within the crease angle are summed in
// time that grows with the square root of the faces there: about n^1.5 in
// all, some four times the sphere's at this size.
constexpr double kHubGoal = 5;
// The frames of --measure read-frame, whose median it prints.
constexpr int kReadFrames = 9;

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
    std::printf("%-38s %9d %8.2f %8.2f %8.2f   <= %.2f  %s\n", path.c_str(), triangles, ratio.median, ratio.minimum,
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

void WriteModels(const std::string& stem, const std::list<Triangle>& sphere) {
    WriteBinaryStl(stem + ".stl", sphere);
    WriteObj(stem + ".obj", sphere);
    WritePly(stem + ".ply", sphere);
}

bool HasMemoryFor3M() {
    return double(sysconf(_SC_AVPHYS_PAGES)) * double(sysconf(_SC_PAGESIZE)) >= kLargeRowBytes;
}

// msh convert of each format against the importer's plain read of the same
// file, its peak memory, and the whole msh render of the STL against the
// plain read plus the renderer on the converted file; f3d beside them when
// it is installed. Returns the median seconds of msh render.
double MeasureModelCommands(int triangles, int runs) {
    const std::string stem = "sphere-" + std::to_string(triangles);
    for (const auto& [format, goal] : {std::pair<const char*, double>{"STL", kConvertStlGoal}, {"OBJ", kConvertObjGoal},
                                       {"PLY", kConvertPlyGoal}}) {
        std::string model = stem + "." + format;
        for (char& c : model) c = char(std::tolower(static_cast<unsigned char>(c)));
        std::vector<double> convert, plain, peak;
        for (int run = 0; run < runs; ++run) {
            plain.push_back(MeasureInNewProcess("plain-import", model, ""));
            const MshRun converted = TimeConvert(model);
            convert.push_back(converted.seconds);
            peak.push_back(double(converted.peakKiB) * 1024 / triangles);
        }
        PrintRow(std::string("msh convert ") + format + " / plain read", triangles, SpreadOf(Ratios(convert, plain)),
                 goal);
        PrintRow(std::string("msh convert ") + format + " peak B/triangle", triangles, SpreadOf(peak), kPeakBytesGoal);
    }
    const std::string stl = stem + ".stl";
    TimeMsh({"convert", stl, "converted.msh"});
    std::filesystem::remove_all("render-converted");
    const std::string folder = RenderFolder("render-converted", "converted.msh");
    const std::string size = std::to_string(kRenderSize) + "x" + std::to_string(kRenderSize);
    std::vector<double> render, floor;
    for (int run = 0; run < runs; ++run) {
        floor.push_back(MeasureInNewProcess("plain-import", stl, "") + TimeRender(folder, kRenderSize, kRenderSize));
        render.push_back(TimeMsh({"render", stl, "msh-render.png", "--size", size}).seconds);
    }
    PrintRow("msh render STL / read + render", triangles, SpreadOf(Ratios(render, floor)), kMshRenderGoal);
    if (InPath("f3d") && std::getenv("DISPLAY")) {
        for (const auto& [format, goal] : {std::pair<const char*, double>{"stl", kF3dStlGoal}, {"obj", kF3dObjGoal}}) {
            const std::string model = stem + "." + format;
            std::vector<double> ours, peer;
            for (int run = 0; run < runs; ++run) {
                ours.push_back(TimeMsh({"render", model, "msh-render.png", "--size", size}).seconds);
                RunResult f3d;
                peer.push_back(SecondsOf([&] {
                    f3d = RunProgram({"f3d", "--output=f3d.png", "--resolution=" + std::to_string(kRenderSize) + "," +
                                      std::to_string(kRenderSize), model});
                }));
                if (f3d.status != 0) ExitWithError("f3d " + model + " failed: " + f3d.output);
            }
            PrintRow(std::string("msh render ") + format + " / f3d --output", triangles, SpreadOf(Ratios(ours, peer)),
                     goal);
        }
    }
    return SpreadOf(render).median;
}

void MeasureBatches(int runs) {
    const std::vector<std::string> models = WriteBatchModels("batch-models", kBatchModels, kBatchModelTriangles);
    const std::vector<std::string> half(models.begin(), models.begin() + kBatchModels / 2);
    const int cores = BatchCores();
    std::vector<double> batch, shared, growth;
    for (int run = 0; run < runs; ++run) {
        const double whole = TimeBatch(models);
        batch.push_back(whole);
        shared.push_back(TimeOneAtATime(models) / cores);
        growth.push_back((whole / kBatchModels) / (TimeBatch(half) / double(half.size())));
    }
    PrintRow("msh render batch / (one at a time / " + std::to_string(cores) + ")", kBatchModels,
             SpreadOf(Ratios(batch, shared)), kBatchGoal);
    PrintRow("msh render batch per model vs " + std::to_string(half.size()), kBatchModels, SpreadOf(growth),
             kBatchGrowthGoal);
}

void MeasureTurntable(int triangles, int runs) {
    const std::string stl = "sphere-" + std::to_string(triangles) + ".stl";
    TimeMsh({"convert", stl, "converted.msh"});
    std::filesystem::remove_all("render-turntable");
    const std::string folder = RenderFolder("render-turntable", "converted.msh");
    const std::string size = std::to_string(kRenderSize) + "x" + std::to_string(kRenderSize);
    std::vector<double> turntable, floor;
    for (int run = 0; run < runs; ++run) {
        floor.push_back(TimeConvert(stl).seconds + TimeTurntableRender(folder, kRenderSize, kRenderSize, kTurntableFrames));
        turntable.push_back(
            TimeMsh({"render", stl, "turntable.gif", "--size", size, "--turntable", std::to_string(kTurntableFrames)})
                .seconds);
    }
    PrintRow("msh render turntable / convert + draw", triangles, SpreadOf(Ratios(turntable, floor)),
             kTurntableGoal);
}

void MeasureThumbnails(const std::string& cylinderFolder, int cylinderTriangles, int triangles, int runs) {
    const std::string size = std::to_string(kThumbnailSize);
    std::vector<double> cylinder, bare;
    for (int run = 0; run < runs; ++run) {
        bare.push_back(TimeRender(cylinderFolder, kThumbnailSize, kThumbnailSize));
        cylinder.push_back(TimeMsh({"thumbnail", cylinderFolder + "/cylinder.msh", "thumbnail.png", size}).seconds);
    }
    PrintRow("msh thumbnail 256 cylinder / render", cylinderTriangles, SpreadOf(Ratios(cylinder, bare)), kThumbnailCylinderGoal);

    const std::string stl = "sphere-" + std::to_string(triangles) + ".stl";
    TimeMsh({"convert", stl, "converted.msh"});
    std::filesystem::remove_all("render-thumbnail");
    const std::string folder = RenderFolder("render-thumbnail", "converted.msh");
    std::vector<double> thumbnail, floor;
    for (int run = 0; run < runs; ++run) {
        floor.push_back(MeasureInNewProcess("plain-import", stl, "") + TimeRender(folder, kThumbnailSize, kThumbnailSize));
        thumbnail.push_back(TimeMsh({"thumbnail", stl, "thumbnail.png", size}).seconds);
    }
    PrintRow("msh thumbnail 256 STL / read + render", triangles, SpreadOf(Ratios(thumbnail, floor)),
             kThumbnailModelGoal);
}

// msh convert of a fan OBJ and of a hub OBJ against a sphere OBJ of as many
// triangles (the sphere nearest kFanTriangles), whatever the sizes asked
// for: their cost lies at the one vertex where all their triangles meet.
void MeasureFan(int runs) {
    const std::list<Triangle> sphere = BuildSphere(kFanTriangles);
    const int triangles = int(sphere.size());
    WriteObj("fan-sphere.obj", sphere);
    WriteObj("fan.obj", BuildWavyFan(triangles));
    WriteObj("hub.obj", BuildRandomHub(triangles));
    std::vector<double> fan, hub, plain;
    for (int run = 0; run < runs; ++run) {
        plain.push_back(TimeConvert("fan-sphere.obj").seconds);
        fan.push_back(TimeConvert("fan.obj").seconds);
        hub.push_back(TimeConvert("hub.obj").seconds);
    }
    PrintRow("msh convert fan OBJ / sphere OBJ", triangles, SpreadOf(Ratios(fan, plain)), kFanGoal);
    PrintRow("msh convert hub OBJ / sphere OBJ", triangles, SpreadOf(Ratios(hub, plain)), kHubGoal);
}

// Cost per triangle at the largest size against the smallest, from the medians.
void PrintGrowth(const std::string& path, const std::map<int, double>& medianSeconds, double goal = kGrowthGoal) {
    if (medianSeconds.size() < 2) return;
    const auto& [small, smallSeconds] = *medianSeconds.begin();
    const auto& [large, largeSeconds] = *medianSeconds.rbegin();
    const double growth = (largeSeconds / large) / (smallSeconds / small);
    PrintRow(path + " per triangle vs " + std::to_string(small), large, Spread{growth, growth, growth}, goal);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0 && std::strcmp(argv[2], "importer") == 0) {
        std::printf("%.9g\n", TimeImporterAlone(argv[3]));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0 && std::strcmp(argv[2], "read-frame") == 0) {
        OpenFrameWindow();
        PrepareFrames(argv[3]);
        TimeReadFrame();  // warms caches
        std::vector<double> frames;
        for (int frame = 0; frame < kReadFrames; ++frame) frames.push_back(TimeReadFrame());
        std::printf("%.9g\n", SpreadOf(frames).median);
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
    if (!WriteRampFile("tex4.dib", kShippedRampBands)) ExitWithError("cannot write the ramp");
    std::map<int, std::string> meshes;  // by triangle count
    for (int size : options.sizes) {
        const std::list<Triangle> sphere = BuildSphere(size);
        const int triangles = int(sphere.size());
        const std::string name = "sphere-" + std::to_string(triangles) + ".msh";
        std::int32_t count = 0;
        if (!WriteMeshFile(name.c_str(), sphere, count)) ExitWithError("cannot write " + name);
        meshes[triangles] = name;
        WriteModels("sphere-" + std::to_string(triangles), sphere);
    }
    // A program started from here begins with this process's resident size as
    // its peak, and Linux keeps that peak across exec: the spheres' freed memory
    // goes back to the system, so that the peaks measured are the programs' own.
    malloc_trim(0);

    std::printf("Ratios to each path's floor over %d runs (the median, then the lowest and highest)\n\n", options.runs);
    std::printf("%-38s %9s %8s %8s %8s   %-7s %s\n", "path", "triangles", "median", "min", "max", "goal", "");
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
        std::vector<double> convert, importer;
        for (int run = 0; run < options.runs; ++run) {
            importer.push_back(MeasureInNewProcess("importer", stl, ""));
            convert.push_back(TimeConvert(stl).seconds);
        }
        PrintRow("msh convert STL / importer alone", triangles, SpreadOf(Ratios(convert, importer)), kConvertGoal);
    }
    std::map<int, double> mshRenderSeconds;
    for (const auto& [triangles, name] : meshes) mshRenderSeconds[triangles] = MeasureModelCommands(triangles, options.runs);
    PrintGrowth("msh render STL", mshRenderSeconds, kMshRenderGrowthGoal);
    // Beyond a run that reaches 1 M (the default sizes), not beside small ones.
    const int largestSize = meshes.rbegin()->first;
    if (largestSize >= 990000 && largestSize < kLargeRowTriangles && HasMemoryFor3M()) {
        const std::list<Triangle> sphere = BuildSphere(kLargeRowTriangles);
        WriteModels("sphere-" + std::to_string(sphere.size()), sphere);
        MeasureModelCommands(int(sphere.size()), std::min(options.runs, kLargeRowRuns));
    }

    MeasureFan(options.runs);

    MeasureBatches(std::min(options.runs, kBatchRuns));
    // The spheres nearest a size.
    const auto nearest = [&](int triangles) {
        return std::min_element(meshes.begin(), meshes.end(), [&](const auto& a, const auto& b) {
                   return std::abs(a.first - triangles) < std::abs(b.first - triangles);
               })->first;
    };
    MeasureTurntable(nearest(kTurntableTriangles), options.runs);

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
    MeasureThumbnails(cylinderFolder, cylinderTriangles, nearest(kThumbnailTriangles), options.runs);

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
