/*
 * Builds the renderer's command line, runs it in the given folder and times the whole run. The two
 * public functions differ only in output name and options. A nonzero status ends in ExitWithError,
 * so a failed run never yields a time.
 */
#include "render_paths.h"

#include <vector>

#include "failure.h"
#include "program_run.h"
#include "spread.h"

namespace {

double TimeRenderer(const std::string& folder, const std::vector<std::string>& args) {
    RunOptions options;
    options.folder = folder;
    options.capture = Capture::kApart;
    std::vector<std::string> command{RENDER_PATH};
    command.insert(command.end(), args.begin(), args.end());
    RunResult run;
    // run is declared outside the lambda, so its status is checked after the clock has stopped.
    const double seconds = SecondsOf([&] { run = RunProgram(command, options); });
    if (run.status != 0) ExitWithError("quillmere_render in " + folder + " failed: " + run.errors);
    return seconds;
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

double TimeRender(const std::string& folder, int width, int height) {
    return TimeRenderer(folder, {"out.png", "--size", SizeText(width, height)});
}

double TimeTurntableRender(const std::string& folder, int width, int height, int frames) {
    return TimeRenderer(folder, {"out.gif", "--size", SizeText(width, height), "--turntable", std::to_string(frames)});
}
