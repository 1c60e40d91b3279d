/*
 * Runs the viewer on a converted model inside a temporary folder. ViewModel finds the viewer and
 * the ramp, installs the signal handler, fills the folder, waits for the viewer and removes the
 * folder again. The handler shares two variables with this path: the viewer's pid, and the last
 * signal that arrived.
 */
#include "view_command.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "program_paths.h"

namespace {

// 0 while no viewer runs; the handler must test for that, since kill with pid 0 would signal msh's
// whole process group.
volatile sig_atomic_t g_viewer = 0;
volatile sig_atomic_t g_interruption = 0;

// Ctrl+C, a hang-up or a kill request go on to the viewer (the importer, in
// the same process group, gets Ctrl+C itself); msh stays to remove the
// folder once they have gone.
void PassOnToViewer(int signal) {
    g_interruption = signal;
    if (g_viewer > 0) kill(pid_t(g_viewer), signal);
}

void StayForTheCleanUp() {
    struct sigaction passOn {};
    passOn.sa_handler = PassOnToViewer;
    passOn.sa_flags = SA_RESTART;
    sigemptyset(&passOn.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &passOn, nullptr);
}

// The private folder: mkdtemp makes it readable by its owner only.
std::string MakePrivateFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillmere-view-XXXXXX";
    // mkdtemp writes the folder's name over the X's in place; an empty result means failure, with
    // the cause in errno.
    return mkdtemp(pattern.data()) ? pattern : "";
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "msh: %s\n", what.c_str());
    return 1;
}

int RunViewerIn(const std::string& viewer, const std::string& folder) {
    // Puts msh's pending output ahead of anything the viewer prints.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return Fail(std::string("cannot start the viewer: ") + std::strerror(errno));
    if (child == 0) {
        // exec sets caught signals back to their default actions, so the viewer doesn't keep msh's
        // handler.
        if (chdir(folder.c_str()) == 0) execl(viewer.c_str(), viewer.c_str(), static_cast<char*>(nullptr));
        std::fprintf(stderr, "msh: %s: cannot start it: %s\n", viewer.c_str(), std::strerror(errno));
        _exit(127);
    }
    g_viewer = child;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    g_viewer = 0;
    // A viewer ended by SIGTERM (15) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int ViewModel(const std::string& in, const std::string& rampPath, const ConvertOptions& options) {
    const std::string viewer = FindViewer();
    if (viewer.empty()) return Fail("cannot find the viewer (quillmere) beside msh");
    const std::string ramp = rampPath.empty() ? FindShippedRamp() : rampPath;
    if (ramp.empty()) return Fail("cannot find the shipped ramp (tex4.dib) beside msh");

    // Must come before the folder exists, or a signal could end msh and leave it behind.
    StayForTheCleanUp();
    const std::string folder = MakePrivateFolder();
    if (folder.empty()) return Fail(std::string("cannot make a temporary folder: ") + std::strerror(errno));
    int status = 1;
    std::error_code error;
    if (!std::filesystem::copy_file(ramp, folder + "/tex4.dib", error)) {
        Fail(ramp + ": cannot copy it: " + error.message());
    } else if (ConvertModel(in, folder + "/cylinder.msh", options) && !g_interruption) {
        status = RunViewerIn(viewer, folder);
    }
    std::filesystem::remove_all(folder, error);
    // Status 1 with a signal noted becomes 128 + signal, 130 for SIGINT; any other status stands.
    return g_interruption && status == 1 ? 128 + g_interruption : status;
}
