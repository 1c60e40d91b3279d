#include "batch_render.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <thread>

#include "batch_names.h"
#include "converted_model_run.h"
#include "passed_signals.h"
#include "report.h"

namespace {

static_assert(kMostBatchJobs <= kMostChildren, "every job is a child whose signals msh passes on");

int CoreCount() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// The import limit of each of jobs, unless the user gave one: the default,
// or less, so that all of them at once fit in the machine's memory.
std::size_t SharedMemoryMiB(int jobs) {
    const long pages = sysconf(_SC_PHYS_PAGES), pageBytes = sysconf(_SC_PAGESIZE);
    const std::size_t fallback = ImportLimits().memoryMiB;
    if (pages <= 0 || pageBytes <= 0) return fallback;
    const std::size_t physicalMiB = std::size_t(pages) / (std::size_t(1 << 20) / std::size_t(pageBytes));
    return std::clamp(physicalMiB / std::size_t(jobs), kMinImportMemoryMiB, fallback);
}

// A file's name as its msh render takes it: an argument, never an option.
std::string NotAnOption(const std::string& in) { return in.rfind('-', 0) == 0 ? "./" + in : in; }

// One model's msh render, its words held until it ends so that the jobs'
// lines never mix.
struct Job {
    std::string in;
    pid_t pid = -1;
    int output = -1, errors = -1;  // its standard output and error, to their ends
    std::string said, saidAsError;
};

bool StartJob(Job& job, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int output[2], errors[2];
    if (pipe2(output, O_CLOEXEC) != 0) return false;
    if (pipe2(errors, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        return false;
    }
    std::fflush(nullptr);
    job.pid = ForkTiedChild(SIGTERM);
    if (job.pid == 0) {
        dup2(output[1], STDOUT_FILENO);
        dup2(errors[1], STDERR_FILENO);
        execv("/proc/self/exe", argv.data());  // this msh, whatever its path has come to name since
        std::fprintf(stderr, "msh: %s: cannot start msh for it: %s\n", Printable(job.in).c_str(), std::strerror(errno));
        _exit(127);
    }
    close(output[1]);
    close(errors[1]);
    job.output = output[0];
    job.errors = errors[0];
    if (job.pid > 0) return true;
    close(job.output);
    close(job.errors);
    return false;
}

// Reads what is there of fd into text; closes fd at its end.
void ReadSome(int& fd, std::string& text) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return;
    if (got > 0) {
        text.append(buffer, std::size_t(got));
        return;
    }
    close(fd);
    fd = -1;
}

// Waits until some job has more to say or ends, and reads it.
void HearJobs(std::list<Job>& running) {
    std::vector<pollfd> waits;
    std::vector<std::pair<int*, std::string*>> targets;
    for (Job& job : running) {
        if (job.output >= 0) waits.push_back({job.output, POLLIN, 0}), targets.push_back({&job.output, &job.said});
        if (job.errors >= 0)
            waits.push_back({job.errors, POLLIN, 0}), targets.push_back({&job.errors, &job.saidAsError});
    }
    if (waits.empty()) return;
    if (poll(waits.data(), waits.size(), -1) < 0) return;  // a signal: the caller looks
    for (std::size_t i = 0; i < waits.size(); ++i)
        if (waits[i].revents) ReadSome(*targets[i].first, *targets[i].second);
}

}  // namespace

int RenderBatch(const MshCommand& command) {
    const auto started = std::chrono::steady_clock::now();
    // What would fail every model is said once, before any work.
    if (!command.ramp.empty()) {
        const Status ramp = CheckRamp(command.ramp);
        if (!ramp) return Report(command.ramp, ramp.reason()), 1;
    }
    std::error_code error;
    std::filesystem::create_directories(command.outDir, error);
    if (error) return Report(command.outDir, "cannot make the folder: " + error.message()), 1;
    if (!std::filesystem::is_directory(command.outDir, error))
        return Report(command.outDir, "is not a folder"), 1;

    const int jobs = std::min<int>(command.jobs > 0 ? command.jobs : CoreCount(), int(command.ins.size()));
    std::vector<std::string> shared{std::filesystem::read_symlink("/proc/self/exe", error).string(), "render"};
    shared.insert(shared.end(), command.modelOptions.begin(), command.modelOptions.end());
    const std::size_t memoryMiB = command.memoryLimitGiven ? command.limits.memoryMiB : SharedMemoryMiB(jobs);
    if (!command.memoryLimitGiven) shared.insert(shared.end(), {"--memory-limit", std::to_string(memoryMiB)});

    // Mesa's software renderer draws with a thread a core: the jobs, a core
    // each, share them out instead of all contending for every core (a user's
    // own setting stays).
    setenv("LP_NUM_THREADS", std::to_string(std::max(1, CoreCount() / jobs)).c_str(), 0);

    PassSignalsToChildren();
    std::list<Job> running;
    std::size_t next = 0;
    int rendered = 0, failed = 0, skipped = 0;
    while ((next < command.ins.size() && !Interruption()) || !running.empty()) {
        while (next < command.ins.size() && int(running.size()) < jobs && !Interruption()) {
            const std::string& in = command.ins[next++];
            const std::string out = (std::filesystem::path(command.outDir) / PictureName(in, command.pictureExtension)).string();
            if (command.skipExisting && std::filesystem::exists(out, error)) {
                std::printf("msh: %s: skipped, %s is there already\n", Printable(in).c_str(), Printable(out).c_str());
                ++skipped;
                continue;
            }
            Job job;
            job.in = in;
            std::vector<std::string> args = shared;
            args.insert(args.end(), {NotAnOption(in), NotAnOption(out)});
            if (StartJob(job, args)) {
                running.push_back(std::move(job));
            } else if (!Interruption()) {
                Report(in, std::string("cannot start msh for it: ") + std::strerror(errno));
                ++failed;
            }
        }
        HearJobs(running);
        for (auto job = running.begin(); job != running.end();) {
            if (job->output >= 0 || job->errors >= 0) {
                ++job;
                continue;
            }
            const int status = WaitForChild(job->pid);
            std::fputs(job->said.c_str(), stdout);
            std::fflush(stdout);
            std::fputs(job->saidAsError.c_str(), stderr);
            const bool whole = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!whole && job->saidAsError.empty() && !Interruption())
                Report(job->in, "its msh render failed with no word");
            ++(whole ? rendered : failed);
            job = running.erase(job);
        }
    }
    if (Interruption()) EndBySignal(Interruption());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::size_t models = command.ins.size();
    std::printf("msh: %zu model%s into %s: %d rendered, %d failed, %d skipped (%d job%s, imports within %zu MiB "
                "each) in %.2f s\n",
                models, models == 1 ? "" : "s", Printable(command.outDir).c_str(), rendered, failed, skipped, jobs,
                jobs == 1 ? "" : "s", memoryMiB, seconds);
    return failed ? 1 : 0;
}
