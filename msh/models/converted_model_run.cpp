#include "converted_model_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bitmap_image.h"
#include "passed_signals.h"
#include "private_folder.h"
#include "program_paths.h"
#include "progress_bar.h"
#include "regular_file.h"
#include "report.h"

namespace {

constexpr const char* kProgramPrefix = "quillmere_render: ";
constexpr int kPipeBytes = 1 << 20;

// The folder's tex4.dib: the ramp of bands, or a copy of the ramp file once
// it proves usable. False after one line saying what went wrong.
bool PlaceRamp(const std::string& folder, const std::string& ramp, const std::optional<RampBands>& bands) {
    const std::string placed = folder + "/tex4.dib";
    if (bands) {
        const Status written = WriteRampFile(placed, *bands);
        if (!written) Report(placed, written.reason());
        return bool(written);
    }
    const Status usable = CheckRamp(ramp);
    if (!usable) return Report(ramp, usable.reason()), false;
    std::error_code error;
    if (std::filesystem::copy_file(ramp, placed, error)) return true;
    Report(ramp, "cannot copy it: " + error.message());
    return false;
}

// One line of the program's, said as msh's own when it is in its shape.
void Say(const std::string& line, const ProgramRun& run) {
    if (line.rfind(kProgramPrefix, 0) != 0) {
        ClearProgressBar();
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    std::string what = line.substr(std::strlen(kProgramPrefix));
    for (const auto& [seen, users] : run.renamed) {
        if (what.rfind(seen + ": ", 0) == 0) {
            what = users + what.substr(seen.size());
            break;
        }
    }
    Report(what);
}

// Reads the program's standard error to its end, line by line, with the
// drawing bar shown meanwhile.
void RelayErrors(int errors, const ProgramRun& run) {
    ProgressBar bar(isatty(STDERR_FILENO));
    bar.Show("drawing", 0);
    std::string pending;
    char buffer[4096];
    while (true) {
        pollfd wait{errors, POLLIN, 0};
        const int ready = poll(&wait, 1, 1000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            bar.Tick();
            continue;
        }
        const ssize_t got = read(errors, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, std::size_t(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            Say(pending.substr(0, end), run);
    }
    if (!pending.empty()) Say(pending, run);
}

// A program started in a folder of msh's, reading its standard input from
// the pipe the model goes into; errors is where its standard error comes to
// msh, when it speaks through msh. Not started: pid -1, and error the
// system's reason.
struct StartedProgram {
    pid_t pid = -1;
    int errors = -1;
    int error = 0;
};

StartedProgram Start(const ProgramRun& run, const std::string& folder, int input) {
    std::vector<char*> argv{const_cast<char*>(run.program.c_str())};
    for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int errors[2] = {-1, -1};
    if (run.speaksThroughMsh && pipe2(errors, O_CLOEXEC) != 0) return StartedProgram{-1, -1, errno};
    std::fflush(nullptr);
    const pid_t child = ForkTiedChild(SIGTERM);  // msh killed outright takes the program along
    if (child == 0) {
        dup2(input, STDIN_FILENO);
        if (errors[1] >= 0) dup2(errors[1], STDERR_FILENO);
        // The alarm outlives the exec, and SIGALRM ends the program wherever it hangs, even while msh
        // waits on the pipe that it no longer reads: by its default action, whatever msh was started with.
        if (run.seconds > 0) {
            signal(SIGALRM, SIG_DFL);
            sigset_t alarmOnly;
            sigemptyset(&alarmOnly);
            sigaddset(&alarmOnly, SIGALRM);
            sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);
            alarm(run.seconds);
        }
        for (const auto& [name, value] : run.environment) setenv(name.c_str(), value.c_str(), 1);
        if (chdir(folder.c_str()) == 0) execv(run.program.c_str(), argv.data());
        std::fprintf(stderr, "msh: %s: cannot start it: %s\n", run.program.c_str(), std::strerror(errno));
        _exit(127);
    }
    const int error = errno;
    if (errors[1] >= 0) close(errors[1]);
    if (child > 0) return StartedProgram{child, errors[0], 0};
    if (errors[0] >= 0) close(errors[0]);
    return StartedProgram{-1, -1, error};
}

// Says what the program says and waits for its end: its exit status.
int Finish(const StartedProgram& program, const ProgramRun& run) {
    if (program.errors >= 0) {
        RelayErrors(program.errors, run);
        close(program.errors);
    }
    const int status = WaitForChild(program.pid);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (run.seconds > 0 && WTERMSIG(status) == SIGALRM) {
        Report(std::string(run.name) + " ran for over " + std::to_string(run.seconds) + " s: stopped");
        return 1;
    }
    // Ended by a signal that msh did not pass on: a crash, or a kill of its own.
    if (!Interruption()) {
        Report(std::string(run.name) + " ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")");
        if (run.speaksThroughMsh) return 1;  // a picture or a failure, as the renderer's own
    }
    return 128 + WTERMSIG(status);
}

// Ends a program whose model failed; what it would say of the model cut
// short goes unsaid.
void Stop(const StartedProgram& program) {
    kill(program.pid, SIGTERM);
    if (program.errors >= 0) close(program.errors);
    WaitForChild(program.pid);
}

// The model is converted into a pipe that the program's cylinder.msh leads
// to (its standard input), and the program reads the records as they are
// written: nothing goes through a file. A program whose words msh holds
// back (the renderer) starts at once and makes its context meanwhile; one
// that shows itself (the viewer's window) starts once the model is read
// well, so that a model that fails opens no window.
int ConvertAndRun(const ProgramRun& run, const std::string& in, const std::string& folder,
                  const ConvertOptions& options) {
    // Checked before the program starts, and the importer's time limit.
    const Status regular = CheckRegularFile(in);
    if (!regular) return Report(in, regular.reason()), 1;
    const std::string mesh = folder + "/cylinder.msh";
    std::error_code error;
    std::filesystem::create_symlink("/dev/stdin", mesh, error);
    if (error) return Report(mesh, "cannot make it: " + error.message()), 1;
    int ends[2];
    errno = 0;
    if (pipe2(ends, O_CLOEXEC) != 0) return Report(WithSystemReason("cannot make a pipe")), 1;
    fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);  // fewer turns between writer and reader; the default serves too
    std::FILE* pipe = fdopen(ends[1], "wb");
    if (!pipe) {
        close(ends[0]);
        close(ends[1]);
        return Report(WithSystemReason("cannot make a pipe")), 1;
    }
    StartedProgram program;
    const std::function<void()> start = [&] {
        if (!run.speaksThroughMsh) ClearProgressBar();  // its own words start a line of their own
        program = Start(run, folder, ends[0]);
        close(ends[0]);  // the program's alone: once it ends, writes to the pipe fail instead of waiting
        ends[0] = -1;
    };
    if (run.speaksThroughMsh) start();
    const std::function<void()> startOnceRead = ends[0] >= 0 ? start : nullptr;
    const PipedConversion converted =
        program.error ? PipedConversion::kNotTaken : ConvertModelInto(in, pipe, options, startOnceRead);
    if (ends[0] >= 0) close(ends[0]);  // never started: the model failed
    std::fclose(pipe);  // the program sees the end of the records
    if (converted == PipedConversion::kFailed) {
        if (program.pid > 0) Stop(program);
        return 1;
    }
    if (program.pid < 0) {
        if (Interruption()) return 1;
        errno = program.error;
        return Report(WithSystemReason("cannot start " + run.program)), 1;
    }
    return Finish(program, run);
}

}  // namespace

Status CheckRamp(const std::string& ramp) {
    const Status regular = CheckRegularFile(ramp);
    if (!regular) return regular;
    const Result<ImageRecord> read = ReadBitmapFile(ramp.c_str());
    if (read) return {};
    return Failure{read.reason() == kBitmapNotOpened ? "cannot open it" : read.reason()};
}

int RunOnConvertedModel(ProgramRun run, const std::string& in, const std::string& rampPath,
                        const std::optional<RampBands>& bands, const ConvertOptions& options) {
    if (run.program.empty()) return Report(std::string("cannot find ") + run.name + ", which comes with msh"), 1;
    const std::string ramp = bands || !rampPath.empty() ? rampPath : FindShippedRamp();
    if (!bands && ramp.empty()) return Report("cannot find the shipped ramp (tex4.dib), which comes with msh"), 1;
    run.renamed.push_back({"cylinder.msh", in});
    if (!bands) run.renamed.push_back({"tex4.dib", ramp});

    PassSignalsToChildren();
    const Result<std::string> made = MakePrivateFolder(TemporaryBase(), "quillmere-model-");
    if (!made) return Report(made.reason()), 1;
    const std::string& folder = *made;
    const int status = PlaceRamp(folder, ramp, bands) ? ConvertAndRun(run, in, folder, options) : 1;
    RemovePrivateFolder(folder);
    if (Interruption()) EndBySignal(Interruption());
    return status;
}
