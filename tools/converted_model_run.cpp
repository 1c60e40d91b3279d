#include "converted_model_run.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bitmap_image.h"
#include "program_paths.h"

namespace {

constexpr int kPassedSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t g_program = 0;
volatile sig_atomic_t g_interruption = 0;

// Ctrl+C, a hang-up or a kill request go on to the program (the importer
// child, in the same process group, is ended by Ctrl+C itself); msh stays to
// remove the folder once they have gone.
void PassOnToProgram(int signal) {
    g_interruption = signal;
    if (g_program > 0) kill(pid_t(g_program), signal);
}

void StayForTheCleanUp() {
    struct sigaction passOn {};
    passOn.sa_handler = PassOnToProgram;
    passOn.sa_flags = SA_RESTART;
    sigemptyset(&passOn.sa_mask);
    for (int signal : kPassedSignals) sigaction(signal, &passOn, nullptr);
}

// The private folder: mkdtemp makes it readable by its owner only.
std::string MakePrivateFolder() {
    const char* base = std::getenv("TMPDIR");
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
    const BitmapDecodeResult read = ReadBitmapFile(ramp.c_str());
    if (read.image) return "";
    return read.error == kBitmapNotOpened ? "cannot open it" : read.error;
}

int RunIn(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    // Held back across the fork, so that none is lost between fork and
    // g_program, or swallowed by msh's handler in the child before exec.
    sigset_t passed, before;
    sigemptyset(&passed);
    for (int signal : kPassedSignals) sigaddset(&passed, signal);
    sigprocmask(SIG_BLOCK, &passed, &before);
    const pid_t child = fork();
    if (child == 0) {
        for (int signal : kPassedSignals) std::signal(signal, SIG_DFL);
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // msh killed outright takes the program along
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (chdir(folder.c_str()) == 0) execv(program.c_str(), argv.data());
        std::fprintf(stderr, "msh: %s: cannot start it: %s\n", program.c_str(), std::strerror(errno));
        _exit(127);
    }
    if (child > 0) g_program = child;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (child < 0) return Fail(std::string("cannot start ") + program + ": " + std::strerror(errno));
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    g_program = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int RunOnConvertedModel(const std::string& program, const char* programName, const std::vector<std::string>& args,
                        const std::string& in, const std::string& rampPath, const ConvertOptions& options) {
    if (program.empty()) return Fail(std::string("cannot find ") + programName + " beside msh");
    const std::string ramp = rampPath.empty() ? FindShippedRamp() : rampPath;
    if (ramp.empty()) return Fail("cannot find the shipped ramp (tex4.dib) beside msh");

    StayForTheCleanUp();
    const std::string folder = MakePrivateFolder();
    if (folder.empty()) return Fail(std::string("cannot make a temporary folder: ") + std::strerror(errno));
    int status = 1;
    std::error_code error;
    const std::string unusable = WhyTheRampIsUnusable(ramp);
    if (!unusable.empty()) {
        Fail(ramp + ": " + unusable);
    } else if (!std::filesystem::copy_file(ramp, folder + "/tex4.dib", error)) {
        Fail(ramp + ": cannot copy it: " + error.message());
    } else if (ConvertModel(in, folder + "/cylinder.msh", options) && !g_interruption) {
        status = RunIn(program, args, folder);
    }
    std::filesystem::remove_all(folder, error);
    return g_interruption && status == 1 ? 128 + g_interruption : status;
}
