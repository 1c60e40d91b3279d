// msh render IN... --out-dir DIR, run as a user runs it with no display:
// one picture a model, each as its own msh render makes it, past models that
// fail, and only whole pictures however the batch ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "byte_files.h"
#include "model_files.h"
#include "msh_run.h"
#include "png_reader.h"
#include "process_table.h"
#include "temporary_directory.h"
#include "window_program.h"

namespace {

namespace fs = std::filesystem;

// The last line of text, with its newline.
std::string LastLine(const std::string& text) {
    // The search starts at the second-to-last character, so the newline that ends text is passed
    // over: in "a\nb\n" it starts at index 2, finds the newline at 1 and returns "b\n". Text
    // shorter than two characters starts at 0, since size() - 2 would wrap round.
    const std::size_t start = text.rfind('\n', text.size() < 2 ? 0 : text.size() - 2);
    return start == std::string::npos ? text : text.substr(start + 1);
}

// The first quillmere_render among the processes under msh, or 0.
pid_t RendererOf(pid_t msh) {
    for (const pid_t job : ChildrenOf(msh))
        for (const pid_t child : ChildrenOf(job))
            if (ProcessFile(child, "cmdline").find("quillmere_render") != std::string::npos)
                return child;
    return 0;
}

// The soft RLIMIT_AS of a process in bytes, as /proc says it; empty once the
// process has ended.
std::string AddressSpaceLimit(pid_t process) {
    std::istringstream limits(ProcessFile(process, "limits"));
    for (std::string line; std::getline(limits, line);) {
        if (line.rfind("Max address space", 0) != 0) continue;
        std::istringstream fields(line.substr(std::strlen("Max address space")));
        std::string soft;
        fields >> soft;
        return soft;
    }
    return "";
}

class ModelBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(temporary);
        fs::create_directory(directory.File("models"));
        WriteText(Model("cube.obj"), CubeAsObj(Cube({0, 0, 0}, 1), false));
        WriteText(Model("far.obj"), CubeAsObj(Cube({40, 5, 0}, 3), false));
        WriteBytes(Model("flat.stl"), CubeAsBinaryStl(Grid(3)));
        WriteText(Model("broken.obj"), "f 1 2 3\n");  // faces of vertices it lacks
    }
    std::string Model(const std::string& name) const { return directory.File("models/" + name); }
    RunOptions Options() const {
        RunOptions options;
        options.folder = directory.path();
        options.unset = {"DISPLAY"};
        options.set = {{"TMPDIR", temporary}};
        options.capture = Capture::kApart;
        return options;
    }
    RunResult Msh(const std::vector<std::string>& args) const { return RunMsh(args, Options()); }
    // A batch long enough to be stopped part way: 40 large pictures of a
    // 100x100 grid, two at a time.
    std::vector<std::string> LongBatch() {
        std::vector<std::string> args{MSH_PATH, "render"};
        WriteBytes(Model("grid.stl"), CubeAsBinaryStl(Grid(100)));
        for (int i = 0; i < 40; ++i) {
            const std::string name = "models/grid" + std::to_string(i) + ".stl";
            fs::copy_file(Model("grid.stl"), directory.File(name));
            args.push_back(name);
        }
        args.insert(args.end(), {"--out-dir", pictures, "--size", "1500x1500", "--jobs", "2"});
        return args;
    }
    // The picture that msh render alone makes of model.
    Screenshot AloneOf(const std::string& model, const std::vector<std::string>& options) {
        const std::string out = directory.File("alone.png");
        std::vector<std::string> args{"render", model, out};
        args.insert(args.end(), options.begin(), options.end());
        const RunResult rendered = Msh(args);
        EXPECT_EQ(rendered.status, 0) << rendered.errors;
        return Picture(out);
    }
    static Screenshot Picture(const std::string& path) {
        PngFile png;
        EXPECT_TRUE(ReadPngFile(path, png)) << path;
        return png.picture;
    }
    static std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Has to stay the first member: the two paths below are built from it, and members are
    // initialised in the order they are declared.
    TemporaryDirectory directory;
    const std::string temporary = directory.File("tmp");
    // SetUp does not create this folder. Msh makes it when it has work to do, so tests that expect
    // a refusal check that it is still absent.
    const std::string pictures = directory.File("pictures");
};

TEST_F(ModelBatchTest, EachModelGetsThePictureItsOwnRenderMakesAndAFailureIsSaidAndPassed) {
    const std::vector<std::string> options{"--size", "90x70", "--yaw", "30"};
    // The broken model stands second, so the pictures of the two after it show that the batch went
    // on past the failure.
    std::vector<std::string> args{"render", "models/cube.obj", "models/broken.obj", "models/far.obj", "models/flat.stl",
                                  "--out-dir", pictures, "--jobs", "2"};
    args.insert(args.end(), options.begin(), options.end());
    const RunResult batch = Msh(args);
    EXPECT_EQ(batch.status, 1) << "a model failed";
    EXPECT_EQ(FilesIn(pictures), (std::vector<std::string>{"cube.png", "far.png", "flat.png"}));
    for (const char* model : {"cube", "far", "flat"}) {
        SCOPED_TRACE(model);
        // The comparison is with a std::string because model is a const char*, and two of those
        // would compare by address.
        const std::string in = std::string("models/") + model + (model == std::string("flat") ? ".stl" : ".obj");
        EXPECT_EQ(Picture(pictures + "/" + model + ".png"), AloneOf(in, options));
        EXPECT_NE(batch.output.find("msh: " + in + ": read "), std::string::npos) << batch.output;
    }
    // Three "read" lines, one for each good model, and the summary; the broken model speaks only
    // on the error stream.
    EXPECT_EQ(std::count(batch.output.begin(), batch.output.end(), '\n'), 4) << batch.output;
    const std::string summary = LastLine(batch.output);
    // rfind with position 0 can match only at the very start, so this tests a prefix. The time
    // that follows differs from run to run, so only the ending " s\n" is checked after it.
    EXPECT_EQ(summary.rfind("msh: 4 models into " + pictures + ": 3 rendered, 1 failed, 0 skipped (2 jobs, ", 0), 0u)
        << summary;
    EXPECT_EQ(summary.substr(summary.size() - 3), " s\n") << summary;
    EXPECT_EQ(batch.errors.rfind("msh: models/broken.obj: ", 0), 0u) << batch.errors;
    EXPECT_EQ(std::count(batch.errors.begin(), batch.errors.end(), '\n'), 1) << batch.errors;
    EXPECT_TRUE(fs::is_empty(temporary));
}

TEST_F(ModelBatchTest, MistakesAreOneLineBeforeAnyWork) {
    // The second cube differs in folder and in extension, yet both models come down to the name
    // cube.png in the one output folder.
    fs::create_directory(directory.File("models/again"));
    WriteText(Model("again/cube.stl"), CubeAsAsciiStl(Cube({0, 0, 0}, 1)));
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"render", "models/cube.obj", "models/again/cube.stl", "--out-dir", pictures},
         "msh: render: 'models/cube.obj' and 'models/again/cube.stl' would both write cube.png; see msh render --help"},
        {{"render", "models/cube.obj", "models/", "--out-dir", pictures},
         "msh: render: IN 'models/' names no file; see msh render --help"},
        {{"render", "--out-dir", pictures}, "msh: render: IN is missing; see msh render --help"},
        {{"render", "models/cube.obj", "--out-dir="}, "msh: render: --out-dir needs a value; see msh render --help"},
        {{"render", "models/cube.obj", "--out-dir", pictures, "--jobs", "0"},
         "msh: render: --jobs takes a whole number from 1 to 256, not '0'; see msh render --help"},
        {{"render", "models/cube.obj", "--out-dir", pictures, "--jobs", "2x"},
         "msh: render: --jobs takes a whole number from 1 to 256, not '2x'; see msh render --help"},
        {{"render", "models/cube.obj", "--out-dir", pictures, "--yaw", "x"},
         "msh: render: --yaw takes a finite angle in degrees, not 'x'; see msh render --help"},
        {{"render", "models/cube.obj", "models/far.obj", "out.png"},
         "msh: render: unexpected argument 'out.png' (more than one model needs --out-dir); see msh render --help"},
        {{"render", "models/cube.obj", "out.png", "--jobs", "2"},
         "msh: render: --jobs and --skip-existing need --out-dir; see msh render --help"},
        {{"render", "models/cube.obj", "out.png", "--skip-existing"},
         "msh: render: --jobs and --skip-existing need --out-dir; see msh render --help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        RunOptions together = Options();
        // With both streams in one string, the exact comparison below also fails on any extra
        // line, whichever stream it came from.
        together.capture = Capture::kTogether;
        const RunResult result = RunMsh(c.arguments, together);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.output, c.line + "\n");
    }
    EXPECT_FALSE(fs::exists(pictures));
    EXPECT_FALSE(fs::exists(directory.File("out.png")));
}

// A folder named like an option is a folder all the same; a ramp that no
// model could be drawn with is said once, before any work.
TEST_F(ModelBatchTest, TheFolderAndTheRampAreTakenAsTheUserNamesThem) {
    const RunResult dashed = Msh({"render", "models/cube.obj", "models/far.obj", "--out-dir=-pictures"});
    EXPECT_EQ(dashed.status, 0) << dashed.errors;
    EXPECT_EQ(FilesIn(directory.File("-pictures")), (std::vector<std::string>{"cube.png", "far.png"}));

    // Two models are given so that a ramp error repeated for each model would show as two lines
    // instead of one.
    const RunResult noRamp = Msh({"render", "models/cube.obj", "models/far.obj", "--out-dir", pictures, "--ramp",
                                  "missing.dib"});
    EXPECT_EQ(noRamp.status, 1);
    EXPECT_EQ(std::count(noRamp.errors.begin(), noRamp.errors.end(), '\n'), 1) << noRamp.errors;
    EXPECT_EQ(noRamp.errors.rfind("msh: missing.dib: ", 0), 0u) << noRamp.errors;
    EXPECT_FALSE(fs::exists(pictures));
}

// A batch stopped part way goes on where it stopped: pictures that are
// there stay as they are, unless the batch is to make them anew, keeping
// their permissions.
TEST_F(ModelBatchTest, SkipExistingLeavesThePicturesThatAreThere) {
    fs::create_directory(pictures);
    WriteText(pictures + "/cube.png", "kept");
    const RunResult resumed = Msh({"render", "models/cube.obj", "models/far.obj", "--out-dir", pictures, "--skip-existing"});
    EXPECT_EQ(resumed.status, 0) << resumed.errors;
    EXPECT_EQ(ReadBytes(pictures + "/cube.png"), (Bytes{'k', 'e', 'p', 't'}));
    EXPECT_EQ(Picture(pictures + "/far.png"), AloneOf("models/far.obj", {}));
    EXPECT_NE(resumed.output.find("msh: models/cube.obj: skipped, " + pictures + "/cube.png is there already\n"),
              std::string::npos)
        << resumed.output;
    EXPECT_NE(resumed.output.find(": 1 rendered, 0 failed, 1 skipped ("), std::string::npos) << resumed.output;

    // A picture made anew keeps the permissions of the one it replaces,
    // which a new one would not have had.
    const auto permissions = [](const std::string& path) { return fs::status(path).permissions(); };
    const fs::perms chosen = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    ASSERT_NE(permissions(pictures + "/far.png"), chosen);
    fs::permissions(pictures + "/cube.png", chosen);
    const RunResult anew = Msh({"render", "models/cube.obj", "--out-dir", pictures});
    EXPECT_EQ(anew.status, 0) << anew.errors;
    EXPECT_EQ(Picture(pictures + "/cube.png"), AloneOf("models/cube.obj", {}));
    EXPECT_EQ(permissions(pictures + "/cube.png"), chosen) << "0640 kept";
}

// The names in a batch's folder are msh's own: a link there, to a file
// elsewhere or to none, is replaced by the picture and never written
// through (msh says so), and a FIFO is refused in one line without waiting
// on it; --skip-existing skips only a picture, a regular file.
TEST_F(ModelBatchTest, ALinkInTheFolderIsReplacedAndAFifoRefused) {
    const std::string victim = directory.File("victim.txt"), nowhere = directory.File("nowhere.png");
    const struct {
        const char* model;
        const char* picture;
        std::function<void(const std::string& path)> make;  // what stands at the picture's name
        bool refused;
        const char* said;  // the end of the line that names it: on standard error when refused
    } cases[] = {
        {"models/cube.obj", "cube.png", [&](const std::string& path) { fs::create_symlink(victim, path); }, false,
         ": was a link: replaced by the picture of models/cube.obj, the file it led to left as it was (a batch "
         "writes only files of its own in its folder)\n"},
        {"models/far.obj", "far.png", [&](const std::string& path) { fs::create_symlink(nowhere, path); }, false,
         ": was a link: replaced by the picture of models/far.obj, the file it led to left as it was (a batch "
         "writes only files of its own in its folder)\n"},
        {"models/flat.stl", "flat.png", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, true,
         " is a FIFO, not a regular file\n"},
    };
    for (const bool skipExisting : {false, true}) {
        SCOPED_TRACE(skipExisting ? "with --skip-existing" : "without --skip-existing");
        fs::remove_all(pictures);
        fs::create_directory(pictures);
        WriteText(victim, "precious");
        std::vector<std::string> args{MSH_PATH, "render", "--out-dir", pictures};
        for (const auto& c : cases) {
            c.make(pictures + "/" + c.picture);
            args.push_back(c.model);
        }
        if (skipExisting) args.push_back("--skip-existing");
        WindowProgram batch(args, Options());
        ASSERT_EQ(batch.WaitForExit(120), 1) << batch.Errors();
        const std::string output = batch.Output(), errors = batch.Errors();
        EXPECT_TRUE(ReadText(victim) == "precious") << "the file a link led to is as it was";
        EXPECT_FALSE(fs::exists(nowhere));
        EXPECT_EQ(FilesIn(pictures), (std::vector<std::string>{"cube.png", "far.png", "flat.png"}));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.picture);
            const std::string picture = pictures + "/" + c.picture;
            if (c.refused) {
                EXPECT_EQ(errors, "msh: " + std::string(c.model) + ": not rendered, " + picture + c.said);
                EXPECT_TRUE(fs::is_fifo(picture));
                continue;
            }
            EXPECT_NE(output.find("msh: " + picture + c.said), std::string::npos) << output;
            EXPECT_FALSE(fs::is_symlink(picture));
            EXPECT_EQ(Picture(picture), AloneOf(c.model, {}));
        }
        EXPECT_NE(output.find(": 2 rendered, 1 failed, 0 skipped ("), std::string::npos) << output;
    }
}

// With --turntable each model's picture is its GIF, as its own render makes it.
TEST_F(ModelBatchTest, ATurntableBatchWritesAGifAModel) {
    const RunResult batch = Msh({"render", "models/cube.obj", "models/far.obj", "--out-dir", pictures, "--turntable",
                                 "3", "--size", "60x40"});
    EXPECT_EQ(batch.status, 0) << batch.errors;
    EXPECT_EQ(FilesIn(pictures), (std::vector<std::string>{"cube.gif", "far.gif"}));
    for (const char* model : {"cube", "far"}) {
        SCOPED_TRACE(model);
        const std::string alone = directory.File("alone.gif");
        const RunResult rendered = Msh({"render", std::string("models/") + model + ".obj", alone, "--turntable", "3",
                                        "--size", "60x40"});
        // ASSERT, because alone.gif is used for both models: after a failed second render the
        // comparison would read the GIF of the first.
        ASSERT_EQ(rendered.status, 0) << rendered.errors;
        // The files are compared byte for byte, so this also needs msh to write the same GIF each
        // time it is given the same model and options.
        EXPECT_EQ(ReadBytes(pictures + "/" + model + ".gif"), ReadBytes(alone));
    }
    // --fps without --turntable is a mistake in the arguments, so the status is 2 and not the 1 of
    // a model that failed.
    const RunResult noTurntable = Msh({"render", "models/cube.obj", "--out-dir", pictures, "--fps", "5"});
    EXPECT_EQ(noTurntable.status, 2);
}

// The machine's memory in MiB, as msh counts it.
std::size_t PhysicalMiB() {
    return std::size_t(sysconf(_SC_PHYS_PAGES)) / ((1u << 20) / std::size_t(sysconf(_SC_PAGESIZE)));
}

// The shares a batch's summary line says: each import's limit and each
// picture's memory; zeros when the line is not there.
struct Shares {
    int jobs = 0;
    std::size_t importMiB = 0, pictureMiB = 0;
};
Shares SharesSaid(const std::string& output) {
    const std::string summary = LastLine(output);
    Shares said;
    const std::size_t at = summary.rfind(" (");
    if (at != std::string::npos)
        std::sscanf(summary.c_str() + at, " (%d job%*[s], imports within %zu MiB and pictures of %zu MiB each)",
                    &said.jobs, &said.importMiB, &said.pictureMiB);
    if (!said.importMiB && at != std::string::npos)  // "1 job,": no s to skip
        std::sscanf(summary.c_str() + at, " (%d job, imports within %zu MiB and pictures of %zu MiB each)",
                    &said.jobs, &said.importMiB, &said.pictureMiB);
    return said;
}

// Every job's import and picture share the machine's physical memory, each
// model counted once: the import's limit, unless the user set it, is what
// is left of the job's share once its picture has its own; the renderer's
// address-space limit, which it sets itself, caps it and is not counted; a
// limit too small for any import shows that each job got it.
TEST_F(ModelBatchTest, TheJobsShareTheMachinesMemory) {
    const std::size_t physicalMiB = PhysicalMiB();
    WindowProgram batch({MSH_PATH, "render", "models/cube.obj", "models/far.obj", "--out-dir", pictures, "--jobs", "2",
                         "--size", "4000x4000"},
                        Options());
    // A renderer's limit as the system holds it once it draws, read while it does.
    std::string rendererLimit;
    WaitUntil([&] {
        const pid_t renderer = RendererOf(batch.ProcessId());
        return renderer && (rendererLimit = AddressSpaceLimit(renderer)) != "" && rendererLimit != "unlimited";
    }, 60);
    ASSERT_EQ(batch.WaitForExit(120), 0) << batch.Errors();
    const Shares shares = SharesSaid(batch.Output());
    ASSERT_EQ(shares.jobs, 2) << batch.Output();
    EXPECT_LE(2 * (shares.importMiB + shares.pictureMiB), physicalMiB) << batch.Output();
    EXPECT_GT(shares.pictureMiB, 4000u * 4000u * 9 / (1 << 20)) << "its drawing area's buffers are counted";
    EXPECT_EQ(shares.importMiB, std::min<std::size_t>(8192, physicalMiB / 2 - shares.pictureMiB))
        << "the model is counted once";
#ifndef QUILLMERE_SANITIZE  // msh sets no address-space limit under AddressSanitizer
    EXPECT_GT(std::stoull(rendererLimit), std::uint64_t(shares.importMiB + shares.pictureMiB) << 20)
        << "the renderer's address space caps it, beyond what it fills";
#endif

    // A batch of small models at the usual size, a job a core: each import
    // has nearly a job's share of the memory.
    std::vector<std::string> many{"render", "--out-dir", pictures};
    const int cores = int(std::min<long>(sysconf(_SC_NPROCESSORS_ONLN), 256));
    for (int i = 0; i < cores; ++i) {
        const std::string name = "models/small" + std::to_string(i) + ".obj";
        fs::copy_file(Model("cube.obj"), directory.File(name));
        many.push_back(name);
    }
    const RunResult small = Msh(many);
    EXPECT_EQ(small.status, 0) << small.errors;
    const Shares each = SharesSaid(small.output);
    ASSERT_GE(each.jobs, 1) << small.output;
    EXPECT_LT(each.pictureMiB, 128u) << small.output;
    EXPECT_EQ(each.importMiB,
              std::min<std::size_t>(8192, physicalMiB / std::size_t(each.jobs) - each.pictureMiB))
        << small.output;

    // Imports whose limits, with their pictures, would overrun the machine's
    // memory run fewer at a time, and msh says so: two of the user's limit
    // would fit but for the pictures.
    const std::string limit = std::to_string(physicalMiB / 2 - shares.pictureMiB + 1);
    const RunResult fewer = Msh({"render", "models/cube.obj", "models/far.obj", "models/flat.stl", "--out-dir",
                                 pictures, "--size", "4000x4000", "--memory-limit", limit});
    EXPECT_EQ(fewer.status, 0) << fewer.errors;
    EXPECT_EQ(fewer.output.rfind("msh: 1 job at a time, not 3: each takes up to ", 0), 0u) << fewer.output;
    EXPECT_NE(fewer.output.find(" (1 job, imports within " + limit + " MiB and pictures of "), std::string::npos)
        << fewer.output;
    // Both chosen by the user, they stay, with a word.
    const RunResult chosen = Msh({"render", "models/cube.obj", "models/far.obj", "--out-dir", pictures, "--size",
                                  "4000x4000", "--memory-limit", limit, "--jobs", "2"});
    EXPECT_EQ(chosen.status, 0) << chosen.errors;
    EXPECT_EQ(chosen.output.rfind("msh: 2 jobs may take up to ", 0), 0u) << chosen.output;
    EXPECT_NE(chosen.output.find(" (2 jobs, imports within " + limit + " MiB and pictures of "), std::string::npos)
        << chosen.output;

    // Pictures so large that a job's share leaves no import its least run
    // fewer jobs, though the user chose them: at --size 16384x1 each picture
    // takes 3 GiB. Models that fail at once show it without drawing.
    const RunResult one = Msh({"render", "models/broken.obj", "--out-dir", pictures, "--size", "16384x1"});
    const std::size_t huge = SharesSaid(one.output).pictureMiB;
    ASSERT_GT(huge, 16384u * 16384u * 9 / (1 << 20)) << one.output;
    const std::size_t overrun = physicalMiB / (huge + 64) + 1;  // jobs whose pictures leave under 64 MiB each
    if (overrun >= 2 && overrun <= 256) {
        std::vector<std::string> wide{"render", "--out-dir", pictures, "--size", "16384x1", "--jobs",
                                      std::to_string(overrun)};
        for (std::size_t i = 0; i < overrun; ++i) {
            const std::string name = "models/broken" + std::to_string(i) + ".obj";
            fs::copy_file(Model("broken.obj"), directory.File(name));
            wide.push_back(name);
        }
        const RunResult lowered = Msh(wide);
        EXPECT_EQ(lowered.output.rfind("msh: " + std::to_string(overrun - 1) + " job" + (overrun == 2 ? "" : "s") +
                                           " at a time, not " + std::to_string(overrun) + ": each takes up to ",
                                       0),
                  0u)
            << lowered.output;
        const Shares fit = SharesSaid(lowered.output);
        EXPECT_LE(std::size_t(fit.jobs) * (fit.importMiB + fit.pictureMiB), physicalMiB) << lowered.output;
    }

#ifndef QUILLMERE_SANITIZE  // AddressSanitizer needs more address space than any limit
    // A few bytes on the disk that claim two thousand million records.
    Bytes header = {0x01, 0x00, 0x11, 0x11, 0xFF, 0xFF, 0xFF, 0x7F};
    WriteBytes(Model("sparse.msh"), header);
    fs::resize_file(Model("sparse.msh"), std::uintmax_t(1) << 40);  // a hole, all zeros
    const RunResult limited =
        Msh({"render", "models/sparse.msh", "models/cube.obj", "--out-dir", pictures, "--memory-limit", "64"});
    EXPECT_EQ(limited.status, 1);
    EXPECT_NE(limited.output.find("imports within 64 MiB and"), std::string::npos) << limited.output;
    EXPECT_EQ(limited.errors, "msh: models/sparse.msh: the importer ran out of memory (limit 64 MiB)\n");
    EXPECT_FALSE(fs::exists(pictures + "/sparse.png"));
#endif
}

// The renderer draws with the threads msh counted for its limit: msh hands
// it LP_NUM_THREADS as a plain number, the user's read as Mesa reads it
// (C's notation; no digits, a thread a core; at most 32). Had it passed
// 0x10 on, Mesa would draw with 16 threads where msh counted none, and hang
// short of address space.
TEST_F(ModelBatchTest, TheRendererDrawsWithTheThreadsMshCounted) {
    const std::string cores = std::to_string(std::min<long>(sysconf(_SC_NPROCESSORS_ONLN), 32));
    const struct {
        const char* given;
        std::string handed;
    } cases[] = {{"0x10", "16"}, {"abc", cores}, {"64", "32"}, {"-1", "32"}, {"3", "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        RunOptions options = Options();
        options.set.push_back({"LP_NUM_THREADS", c.given});
        WindowProgram batch({MSH_PATH, "render", "models/cube.obj", "--out-dir", pictures, "--turntable", "40",
                             "--size", "800x800"},
                            options);
        std::string handed;
        WaitUntil([&] {
            const pid_t renderer = RendererOf(batch.ProcessId());
            if (!renderer) return false;
            const std::string environment = '\0' + ProcessFile(renderer, "environ");
            const std::string key = std::string(1, '\0') + "LP_NUM_THREADS=";
            const std::size_t at = environment.find(key);
            if (at == std::string::npos) return false;
            const std::size_t start = at + key.size();
            handed = environment.substr(start, environment.find('\0', start) - start);
            return true;
        }, 60);
        EXPECT_EQ(batch.WaitForExit(120), 0) << batch.Errors();
        EXPECT_EQ(handed, c.handed);
    }
}

// Two batches racing into one folder, as two machines sharing it would:
// each picture is replaced whole, so every one is whole, and no temporary
// is left.
TEST_F(ModelBatchTest, TwoBatchesRacingIntoOneFolderLeaveOnlyWholePictures) {
    // WindowProgram takes the program itself as the first argument, where RunMsh is given only
    // what follows it.
    std::vector<std::string> args{MSH_PATH, "render"};
    for (int i = 0; i < 8; ++i) {
        const std::string name = "models/cube" + std::to_string(i) + ".obj";
        WriteText(directory.File(name), CubeAsObj(Cube({float(i), 0, 0}, 1.0f + float(i)), false));
        args.push_back(name);
    }
    args.insert(args.end(), {"--out-dir", pictures, "--size", "300x300", "--jobs", "3"});
    // Both are started before either is waited for, so that their work overlaps.
    WindowProgram first(args, Options()), second(args, Options());
    EXPECT_EQ(first.WaitForExit(120), 0) << first.Errors();
    EXPECT_EQ(second.WaitForExit(120), 0) << second.Errors();
    // Exactly eight: a temporary file left by either batch would be a ninth entry.
    ASSERT_EQ(FilesIn(pictures).size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const std::string name = "cube" + std::to_string(i);
        SCOPED_TRACE(name);
        EXPECT_EQ(Picture(pictures + "/" + name + ".png"), AloneOf("models/" + name + ".obj", {"--size", "300x300"}));
    }
}

// Ctrl+C in a batch reaches every job: the batch stops, no job is left,
// and the folder holds only whole pictures.
TEST_F(ModelBatchTest, AnInterruptedBatchLeavesOnlyWholePictures) {
    WindowProgram batch(LongBatch(), Options());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pictures + "/grid0.png") || fs::exists(pictures + "/grid1.png"); }, 60))
        << batch.Errors();
    batch.Signal(SIGINT);
    EXPECT_EQ(batch.WaitForExit(60), -SIGINT) << batch.Errors();
    EXPECT_EQ(ProcessesNaming(pictures), 0) << "the batch ends once its jobs have";
    const std::vector<std::string> left = FilesIn(pictures);
    EXPECT_LT(left.size(), 40u) << "the batch stopped";
    for (const std::string& name : left) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Picture(pictures + "/" + name).width, 1500);
    }
    EXPECT_TRUE(fs::is_empty(temporary)) << "every job removed its private folder";
}

// A batch killed outright (kill -9) leaves its private folder in DIR; the
// next batch into DIR from this machine removes it, and leaves another
// host's.
TEST_F(ModelBatchTest, AKilledBatchsFolderGoesWithTheNextBatch) {
    WindowProgram batch(LongBatch(), Options());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pictures + "/grid0.png") || fs::exists(pictures + "/grid1.png"); }, 60))
        << batch.Errors();
    batch.Signal(SIGKILL);
    EXPECT_EQ(batch.WaitForExit(60), -SIGKILL);
    // Its jobs end with it; what they wrote is then all there is.
    ASSERT_TRUE(WaitUntil([&] { return ProcessesNaming(pictures) == 0; }, 60));
    const auto privateFolders = [&] {
        int count = 0;
        for (const std::string& name : FilesIn(pictures)) count += name.rfind(".msh-batch-", 0) == 0;
        return count;
    };
    ASSERT_EQ(privateFolders(), 1) << "the killed batch's";
    // Other hosts' live batches into the same shared DIR, by another boot id
    // and by none: the first pid namespace has one number on every host, and
    // pid 1 lives here too, started at another time.
    const std::string mark = MshMarkOfThisMachine();
    const std::string space = mark.substr(mark.find('-') + 1);
    const std::vector<std::string> otherHosts{".msh-batch-0123456789abcdef0123456789abcdef-" + space + "1-1-abcdef",
                                              ".msh-batch-" + space + "1-1-abcdef"};
    for (const std::string& folder : otherHosts) {
        fs::create_directory(pictures + "/" + folder);
        WriteText(pictures + "/" + folder + "/thesis.png", "being written");
    }

    const RunResult next = Msh({"render", "models/cube.obj", "--out-dir", pictures});
    EXPECT_EQ(next.status, 0) << next.errors;
    EXPECT_EQ(privateFolders(), 2) << "the other hosts'";
    for (const std::string& folder : otherHosts) EXPECT_TRUE(fs::exists(pictures + "/" + folder + "/thesis.png")) << folder;
    EXPECT_TRUE(fs::exists(pictures + "/cube.png"));
}

}  // namespace
