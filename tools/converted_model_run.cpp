/*
 * Prepares a throwaway folder holding the ramp and the converted model, and runs a child program
 * with that folder as its working directory. The program path and the ramp's name are settled
 * first, so those failures return before there is a folder to remove. From then on every outcome
 * only sets a status and falls through to the one removal at the end, so an early return added in
 * between would leave the folder behind.
 */
#include "converted_model_run.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bitmap_image.h"
#include "passed_signals.h"
#include "program_paths.h"
#include "regular_file.h"

namespace {

// The private folder: mkdtemp makes it readable by its owner only.
std::string MakePrivateFolder() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X's in place, so pattern itself
    // holds the finished name.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillmere-model-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : "";
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "msh: %s\n", what.c_str());
    return 1;
}

// A ramp the viewer could not read would only turn the model white: msh
// says so and stops instead. Empty when it reads.
std::string WhyTheRampIsUnusable(const std::string& ramp) {
    const std::string notRegular = WhyNotARegularFile(ramp);
    if (!notRegular.empty()) return notRegular;
    const BitmapDecodeResult read = ReadBitmapFile(ramp.c_str());
    if (read.image) return "";
    return read.error == kBitmapNotOpened ? "cannot open it" : read.error;
}

int RunIn(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Puts msh's own buffered lines, such as the conversion's summary, ahead of what the program
    // prints.
    std::fflush(nullptr);
    const pid_t child = ForkPassingSignals();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // msh killed outright takes the program along
        // The folder is entered before execv, so a relative program path would be looked up from
        // inside it.
        if (chdir(folder.c_str()) == 0) execv(program.c_str(), argv.data());
        std::fprintf(stderr, "msh: %s: cannot start it: %s\n", program.c_str(), std::strerror(errno));
        _exit(127);
    }
    // Silent on purpose: the caller turns this 1 into 128 plus the signal.
    if (child < 0 && Interruption()) return 1;
    if (child < 0) return Fail(std::string("cannot start ") + program + ": " + std::strerror(errno));
    const int status = WaitForChild(child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int RunOnConvertedModel(const std::string& program, const char* programName, const std::vector<std::string>& args,
                        const std::string& in, const std::string& rampPath, const ConvertOptions& options) {
    if (program.empty()) return Fail(std::string("cannot find ") + programName + " beside msh");
    const std::string ramp = rampPath.empty() ? FindShippedRamp() : rampPath;
    if (ramp.empty()) return Fail("cannot find the shipped ramp (tex4.dib) beside msh");

    PassSignalsToChildren();
    const std::string folder = MakePrivateFolder();
    if (folder.empty()) return Fail(std::string("cannot make a temporary folder: ") + std::strerror(errno));
    // Stands for every failure below until the program has run.
    int status = 1;
    std::error_code error;
    const std::string unusable = WhyTheRampIsUnusable(ramp);
    if (!unusable.empty()) {
        Fail(ramp + ": " + unusable);
    } else if (!std::filesystem::copy_file(ramp, folder + "/tex4.dib", error)) {
        Fail(ramp + ": cannot copy it: " + error.message());
    } else if (ConvertModel(in, folder + "/cylinder.msh", options) && !Interruption()) {
        status = RunIn(program, args, folder);
    }
    std::filesystem::remove_all(folder, error);
    // Only a status of 1 gives way to the signal: an interruption by SIGINT (2) then returns 130,
    // while a program that ended with 0 keeps its 0.
    return Interruption() && status == 1 ? 128 + Interruption() : status;
}
