#include "render_paths.h"

#include "failure.h"
#include "program_run.h"
#include "spread.h"

double TimeRender(const std::string& folder, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    bool rendered = false;
    const double seconds =
        SecondsOf([&] { rendered = RunProgram({RENDER_PATH, "out.png", "--size", size}, folder); });
    if (!rendered) Fail("quillmere_render in " + folder + " failed");
    return seconds;
}
