#include "batch_render.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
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
#include "model_program.h"
#include "out_file.h"
#include "passed_signals.h"
#include "private_folder.h"
#include "renderer_memory.h"
#include "report.h"

namespace {

static_assert(kMostBatchJobs <= kMostChildren, "every job is a child whose signals msh passes on");

int CoreCount() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// The machine's memory in MiB, or 0 when it can't be told.
std::size_t PhysicalMiB() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageBytes = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageBytes <= 0) return 0;
    return std::size_t(pages) / (std::size_t(1 << 20) / std::size_t(pageBytes));
}

// What each job fills of the machine's memory: its import's limit (the
// model, which its renderer holds again only once the import has ended) and
// its renderer's picture. The renderer's address-space limit is no part of
// it: most of what Mesa maps stays untouched.
struct MemoryShares {
    int jobs;
    std::size_t importMiB, pictureMiB;
    std::size_t Each() const { return importMiB + pictureMiB; }
};

// The shares of at most jobs. Unless the user set it, each import's limit
// is what is left of a job's share of the machine's memory once its picture
// has its own (at most the usual limit); where that leaves less than the
// least an import takes, or the user's limit would overrun the machine's
// memory, fewer jobs run, and msh says so. A user who chose both the jobs
// and the limit gets them, with a word when they would not fit.
MemoryShares ShareMemory(const MshCommand& command, int jobs) {
    const std::size_t physicalMiB = PhysicalMiB();
    MemoryShares shares{jobs, command.limits.memoryMiB, PictureMemoryMiB(command.picture)};
    if (physicalMiB == 0) return shares;
    const auto fits = [&] { return shares.Each() * std::size_t(shares.jobs) <= physicalMiB; };
    if (!command.Given("--memory-limit")) {
        while (shares.jobs > 1 && physicalMiB / std::size_t(shares.jobs) < shares.pictureMiB + kMinImportMemoryMiB)
            --shares.jobs;
        const std::size_t share = physicalMiB / std::size_t(shares.jobs);
        shares.importMiB = std::clamp(share > shares.pictureMiB ? share - shares.pictureMiB : 0, kMinImportMemoryMiB,
                                      ImportLimits().memoryMiB);
    } else if (command.jobs > 0) {
        if (!fits())
            std::printf("msh: %d jobs may take up to %zu MiB each (its import %zu, its picture %zu), more than the "
                        "machine's %zu MiB together\n",
                        shares.jobs, shares.Each(), shares.importMiB, shares.pictureMiB, physicalMiB);
        return shares;
    } else {
        shares.jobs = std::clamp(int(physicalMiB / shares.Each()), 1, shares.jobs);
    }
    if (shares.jobs < jobs)
        std::printf("msh: %d job%s at a time, not %d: each takes up to %zu MiB (its import %zu, its picture %zu) "
                    "of the machine's %zu MiB\n",
                    shares.jobs, shares.jobs == 1 ? "" : "s", jobs, shares.Each(), shares.importMiB,
                    shares.pictureMiB, physicalMiB);
    return shares;
}

// What stands at a picture's name in the batch's folder, seen without
// following a link. The name is the batch's own: a link there is replaced by
// the picture, never written through, and anything else that is not a
// regular file (a FIFO would hold the job for ever) is refused.
struct NameInFolder {
    bool regularFile = false, link = false;
    mode_t permissions = 0;  // a regular file's, which its replacement keeps
    std::string refusal;     // why the picture can't go there, or empty
};

NameInFolder Look(const std::string& out) {
    struct stat info;
    if (lstat(out.c_str(), &info) != 0) return {};  // free, or the rename says why not
    if (S_ISREG(info.st_mode)) return {true, false, info.st_mode & 07777, ""};
    if (S_ISLNK(info.st_mode)) return {false, true, 0, ""};
    return {false, false, 0, out + " is " + NotRegularKind(info.st_mode) + ", not a regular file"};
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// One model's msh render, its words held until it ends so that the jobs'
// lines never mix. It writes the picture into the batch's private folder,
// from where it is renamed to out: a rename replaces a link, and opens
// nothing.
struct Job {
    std::string in, out, written;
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

// Moves a job's picture to its name in the folder; false after one line
// saying why not.
bool PlacePicture(const Job& job, const std::string& folder) {
    const NameInFolder there = Look(job.out);
    if (!there.refusal.empty()) return Report(job.in, "not rendered, " + there.refusal), false;
    if (there.regularFile) chmod(job.written.c_str(), there.permissions);
    if (rename(job.written.c_str(), job.out.c_str()) != 0)
        return Report(job.out, std::string("cannot write it: ") + std::strerror(errno)), false;
    // The new name reaches the disk with the folder.
    const int synced = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (synced >= 0) {
        fsync(synced);
        close(synced);
    }
    if (there.link)
        std::printf("msh: %s: was a link: replaced by the picture of %s, the file it led to left as it was (a batch "
                    "writes only files of its own in its folder)\n",
                    Printable(job.out).c_str(), Printable(job.in).c_str());
    return true;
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
    // Where the jobs write, which no one else can: the folder's own names are
    // only ever renamed onto.
    const Result<std::string> made = MakePrivateFolder(command.outDir, ".msh-batch-");
    if (!made) return Report(command.outDir, made.reason()), 1;
    const std::string& privateFolder = *made;

    const MemoryShares shares =
        ShareMemory(command, std::min<int>(command.jobs > 0 ? command.jobs : CoreCount(), int(command.ins.size())));
    const int jobs = shares.jobs;
    std::vector<std::string> shared{std::filesystem::read_symlink("/proc/self/exe", error).string(), "render"};
    shared.insert(shared.end(), command.modelOptions.begin(), command.modelOptions.end());
    if (!command.Given("--memory-limit")) shared.insert(shared.end(), {"--memory-limit", std::to_string(shares.importMiB)});

    // Mesa's software renderer draws with a thread a core: the jobs, a core
    // each, share them out instead of all contending for every core. A
    // user's own setting stays, as a plain number that each job's msh counts
    // as Mesa does.
    const char* threadsGiven = std::getenv("LP_NUM_THREADS");
    const std::size_t threads =
        threadsGiven && *threadsGiven ? DrawingThreads() : std::size_t(std::max(1, CoreCount() / jobs));
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);

    PassSignalsToChildren();
    std::list<Job> running;
    std::size_t next = 0;
    int rendered = 0, failed = 0, skipped = 0;
    while ((next < command.ins.size() && !Interruption()) || !running.empty()) {
        while (next < command.ins.size() && int(running.size()) < jobs && !Interruption()) {
            const std::string& in = command.ins[next++];
            const std::string name = PictureName(in, command.pictureExtension);
            const std::string out = (std::filesystem::path(command.outDir) / name).string();
            const NameInFolder there = Look(out);
            if (!there.refusal.empty()) {
                Report(in, "not rendered, " + there.refusal);
                ++failed;
                continue;
            }
            if (command.skipExisting && there.regularFile) {
                std::printf("msh: %s: skipped, %s is there already\n", Printable(in).c_str(), Printable(out).c_str());
                ++skipped;
                continue;
            }
            Job job;
            job.in = in;
            job.out = out;
            job.written = privateFolder + "/" + name;
            std::vector<std::string> args = shared;
            args.insert(args.end(), {"--", in, job.written});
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
            // Its words name the picture by the name it is given.
            for (std::string* said : {&job->said, &job->saidAsError})
                ReplaceAll(*said, Printable(job->written), Printable(job->out));
            std::fputs(job->said.c_str(), stdout);
            std::fflush(stdout);
            std::fputs(job->saidAsError.c_str(), stderr);
            bool whole = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!whole && job->saidAsError.empty() && !Interruption())
                Report(job->in, "its msh render failed with no word");
            if (whole) whole = PlacePicture(*job, command.outDir);
            ++(whole ? rendered : failed);
            job = running.erase(job);
        }
    }
    RemovePrivateFolder(privateFolder);
    if (Interruption()) EndBySignal(Interruption());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::size_t models = command.ins.size();
    std::printf("msh: %zu model%s into %s: %d rendered, %d failed, %d skipped (%d job%s, imports within %zu MiB "
                "and pictures of %zu MiB each) in %.2f s\n",
                models, models == 1 ? "" : "s", Printable(command.outDir).c_str(), rendered, failed, skipped, jobs,
                jobs == 1 ? "" : "s", shares.importMiB, shares.pictureMiB, seconds);
    return failed ? 1 : 0;
}
