// msh convert, view, render and thumbnail: the commands that take a model.
#include "model_commands.h"

#include <cstdlib>
#include <filesystem>

#include "address_sanitizer.h"
#include "batch_render.h"
#include "converted_model_run.h"
#include "desktop_notice.h"
#include "model_conversion.h"
#include "out_file.h"
#include "program_paths.h"
#include "renderer_memory.h"
#include "report.h"
#include "temporary_files.h"
#include "thumbnail_options.h"

namespace {

// Whether the environment names a display for the viewer. msh links no X,
// so it cannot see whether one named is there: the viewer says that itself.
bool DisplayNamed() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* name = std::getenv(variable);
        if (name && *name) return true;
    }
    return false;
}

// The model, or the shipped one when none is given (from the desktop's menu).
int View(const MshCommand& command, const ConvertOptions& options) {
    const std::string in = command.in.empty() ? FindShippedModel() : command.in;
    int status = 1;
    if (!DisplayNamed()) {
        Report("view needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set); msh render IN OUT.png makes a "
               "picture without one");
    } else if (in.empty()) {
        Report("cannot find the shipped model (cylinder.msh), which comes with msh");
    } else {
        status = RunOnConvertedModel({FindViewer(), "the viewer (quillmere)", {}, false, {}}, in, command.ramp,
                                     command.bands, options);
    }
    if (status != 0 && SpeaksToNoTerminal()) {
        const std::string said = LastReport();
        NotifyOnDesktop("Quillmere cannot show " + Printable(in.empty() ? "the model" : in),
                        said.empty() ? "the viewer ended with status " + std::to_string(status) : said);
    }
    return status;
}

}  // namespace

int RunModelCommand(const MshCommand& command) {
    const ConvertOptions options{command.up, command.framing, command.limits};
    if (command.name == "convert") {
        RemoveTemporariesOnSignals();
        return ConvertModel(command.in, command.out, options);
    }
    if (!command.outDir.empty()) return RenderBatch(command);
    if (command.name == "view") return View(command, options);

    if (command.name == "thumbnail") {
        const Status small = CheckThumbnailInput(command.in);
        if (!small) return Report(command.in, small.reason()), 1;
    }
    // The renderer runs in the temporary folder: OUT is named from here.
    const Status writable = CheckOutFor(command.out);
    if (!writable) return Report(command.out, writable.reason()), 1;
    std::error_code error;
    const std::string out = std::filesystem::absolute(command.out, error).string();
    if (error) return Report(command.out, error.message()), 1;
    ProgramRun render{FindRenderer(), "the renderer (quillmere_render)", {out}, true, {{out, command.out}}};
    render.args.insert(render.args.end(), command.renderArguments.begin(), command.renderArguments.end());
    if (command.name == "thumbnail") render.seconds = kThumbnailRendererSeconds;
    // Mesa's threads as msh counts them; in software, an address space that
    // holds them (AddressSanitizer reserves more than any limit).
    const std::size_t threads = DrawingThreads();
    render.environment = {{"LP_NUM_THREADS", std::to_string(threads)}};
    if (!QUILLMERE_ADDRESS_SANITIZER)
        render.environment.push_back(
            {"QUILLMERE_RENDER_ADDRESS_SPACE_MIB",
             std::to_string(RendererAddressSpaceMiB(command.renderArguments, options.limits.memoryMiB, threads))});
    return RunOnConvertedModel(render, command.in, command.ramp, command.bands, options);
}
