#include "render_paths.h"

#include "failure.h"
#include "program_run.h"
#include "spread.h"

double TimeRender(const std::string& folder, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    RunOptions options;
    options.folder = folder;
    options.capture = Capture::kApart;
    RunResult run;
    const double seconds = SecondsOf([&] { run = RunProgram({RENDER_PATH, "out.png", "--size", size}, options); });
    if (run.status != 0) ExitWithError("quillmere_render in " + folder + " failed: " + run.errors);
    return seconds;
}
