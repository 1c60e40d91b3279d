#include "model_render.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "address_sanitizer.h"
#include "model_conversion.h"
#include "model_program.h"
#include "model_view_options.h"
#include "out_file.h"
#include "passed_signals.h"
#include "program_paths.h"
#include "progress_bar.h"
#include "regular_file.h"
#include "renderer_memory.h"
#include "report.h"

namespace {

// The renderer's standard error, copied to msh's as it comes, byte for
// byte: its lines are already msh's own. The progress bar is cleared
// before the first, and then stays away.
class RendererWords {
public:
    explicit RendererWords(int fd) : fd_(fd) {}
    ~RendererWords() {
        if (fd_ >= 0) close(fd_);
    }
    RendererWords(const RendererWords&) = delete;
    RendererWords& operator=(const RendererWords&) = delete;

    int fd() const { return fd_; }
    // Copies what there is; closes the pipe at its end.
    void PassOn() {
        char buffer[4096];
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) return;
        if (got <= 0) {
            close(fd_);
            fd_ = -1;
            return;
        }
        ClearProgressBar();
        std::fwrite(buffer, 1, std::size_t(got), stderr);
        std::fflush(stderr);
    }
    // Copies the rest, with the drawing bar shown until the first word.
    void PassOnToTheEnd() {
        ProgressBar bar(isatty(STDERR_FILENO));
        bar.Show("drawing", 0);
        while (fd_ >= 0) {
            pollfd wait{fd_, POLLIN, 0};
            const int ready = poll(&wait, 1, 1000);
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0)
                bar.Tick();
            else
                PassOn();
        }
    }

private:
    int fd_;
};

// Waits until the renderer says that its context took the drawing area
// (true), or ends without saying so (false), passing on what it says
// meanwhile. Its time limit, when it has one, bounds the wait.
bool WaitUntilReady(int ready, RendererWords& words) {
    while (true) {
        pollfd waits[2] = {{ready, POLLIN, 0}, {words.fd(), POLLIN, 0}};
        const int polled = poll(waits, words.fd() >= 0 ? 2 : 1, -1);
        if (polled < 0 && errno == EINTR) continue;  // a signal, passed on: the renderer ends
        if (polled > 0 && waits[1].revents) words.PassOn();
        if (polled > 0 && !waits[0].revents) continue;
        char byte;
        const ssize_t got = read(ready, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        return got == 1;
    }
}

// The renderer's end once the model has gone its way: a crash is a failed
// picture, said in msh's line.
int Finish(pid_t renderer, RendererWords& words, const ProgramRun& run) {
    words.PassOnToTheEnd();
    const int status = WaitForProgram(renderer, run);
    return status > 128 && !Interruption() ? 1 : status;
}

// picture is what the renderer draws, told its sources but not yet where it
// says that it is ready.
int Render(ProgramRun run, RenderRequest picture, const std::string& in, const ConvertOptions& options) {
    int errors[2], ready[2];
    errno = 0;
    if (pipe2(errors, O_CLOEXEC) != 0) return Report(WithSystemReason("cannot make a pipe")), 1;
    RendererWords words(errors[0]);
    if (pipe2(ready, O_CLOEXEC) != 0) {
        close(errors[1]);
        return Report(WithSystemReason("cannot make a pipe")), 1;
    }
    int input = -1;
    std::FILE* pipe = nullptr;
    if (!MakeModelPipe(input, pipe)) {
        for (const int end : {errors[1], ready[0], ready[1]}) close(end);
        return 1;
    }
    picture.readyFd = ready[1];
    run.args = RendererArguments(picture);
    const StartedProgram renderer = StartProgram(run, ProgramEnds{input, errors[1], ready[1], ""});
    // The renderer's alone: once it ends, reads of its words and of its word
    // of being ready end, and writes to the model's pipe fail.
    for (const int end : {input, errors[1], ready[1]}) close(end);
    const bool took = renderer.pid > 0 && WaitUntilReady(ready[0], words);
    close(ready[0]);
    if (renderer.pid < 0) {
        std::fclose(pipe);
        return NotStarted(renderer, run);
    }
    if (!took) {
        std::fclose(pipe);
        return Finish(renderer.pid, words, run);
    }
    const PipedConversion converted = ConvertModelInto(in, pipe, options, nullptr);
    std::fclose(pipe);  // the renderer sees the end of the records
    if (converted == PipedConversion::kFailed) {
        StopProgram(renderer.pid);  // what it would say of the model cut short goes unsaid
        return 1;
    }
    return Finish(renderer.pid, words, run);
}

}  // namespace

int RenderPicture(const MshCommand& command, unsigned seconds) {
    const ConvertOptions options{command.up, PictureFraming(command.fit, command.picture), command.limits};
    const Status writable = CheckOutFor(command.out);
    if (!writable) return Report(command.out, writable.reason()), 1;
    ProgramRun render{FindRenderer(), "the renderer (quillmere_render)", {}};
    if (render.program.empty()) return Report(std::string("cannot find ") + render.name + ", which comes with msh"), 1;
    render.seconds = seconds;
    // Mesa's threads as msh counts them; in software, an address space that
    // holds them (AddressSanitizer reserves more than any limit).
    const std::size_t threads = DrawingThreads();
    render.environment = {{"LP_NUM_THREADS", std::to_string(threads)}};
    if (!QUILLMERE_ADDRESS_SANITIZER)
        render.environment.push_back(
            {"QUILLMERE_RENDER_ADDRESS_SPACE_MIB",
             std::to_string(RendererAddressSpaceMiB(command.picture, options.limits.memoryMiB, threads))});

    // The user's names as given (the renderer runs where msh runs), msh's own
    // name for itself.
    RenderRequest picture = command.picture;
    picture.out = command.out;
    picture.stdinMeshName = command.in;
    picture.speakAs = "msh";
    if (command.bands) {
        picture.bands = command.bands;
    } else {
        picture.rampPath = command.ramp.empty() ? FindShippedRamp() : command.ramp;
        if (picture.rampPath.empty())
            return Report("cannot find the shipped ramp (tex4.dib), which comes with msh"), 1;
        const Status usable = CheckRamp(picture.rampPath);
        if (!usable) return Report(picture.rampPath, usable.reason()), 1;
    }
    // Checked before the renderer starts, and the importer's time limit.
    const Status regular = CheckRegularFile(command.in);
    if (!regular) return Report(command.in, regular.reason()), 1;

    PassSignalsToChildren();
    const int status = Render(std::move(render), std::move(picture), command.in, options);
    if (Interruption()) EndBySignal(Interruption());
    return status;
}
