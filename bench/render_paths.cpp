#include "render_paths.h"

#include <cstdio>
#include <cstdlib>

#include "spread.h"

double TimeRender(const std::string& folder, int width, int height) {
    // The scratch folder's names hold no characters that the shell treats.
    const std::string command = "cd " + folder + " && " RENDER_PATH " out.png --size " + std::to_string(width) +
                                "x" + std::to_string(height);
    int status = 0;
    const double seconds = SecondsOf([&] { status = std::system(command.c_str()); });
    if (status != 0) {
        std::fprintf(stderr, "quillmere_bench: '%s' failed\n", command.c_str());
        std::exit(1);
    }
    return seconds;
}
