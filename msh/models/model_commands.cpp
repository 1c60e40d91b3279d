// msh convert, view, render and thumbnail: the commands that take a model.
#include "model_commands.h"

#include "address_sanitizer.h"
#include "batch_render.h"
#include "converted_model_run.h"
#include "desktop_notice.h"
#include "model_conversion.h"
#include "model_render.h"
#include "out_file.h"
#include "program_paths.h"
#include "renderer_memory.h"
#include "report.h"
#include "temporary_files.h"
#include "thumbnail_options.h"

namespace {

// The model, or the shipped one when none is given (from the desktop's menu).
int View(const MshCommand& command, const ConvertOptions& options) {
    const std::string in = command.in.empty() ? FindShippedModel() : command.in;
    // No viewer is started without a model: the comma operator reports the cause and gives status
    // 1, which then takes the same path to the desktop notice as the viewer's own failure.
    const int status = in.empty() ? (Report("cannot find the shipped model (cylinder.msh), which comes with msh"), 1)
                                  : RunOnConvertedModel({FindViewer(), "the viewer (quillmere)", {}}, in, command.ramp,
                                                        command.bands, options);
    if (status != 0 && SpeaksToNoTerminal()) {
        // When msh itself reported nothing, the viewer's status is all there is to show, such as
        // 139 after a segmentation fault (128 + 11).
        const std::string said = LastReport();
        NotifyOnDesktop("Quillmere cannot show " + Printable(in.empty() ? "the model" : in),
                        said.empty() ? "the viewer ended with status " + std::to_string(status) : said);
    }
    return status;
}

}  // namespace

// The tests run in order: convert leaves first, an output folder sends any other command to the
// batch, view runs its program, and what remains is a single render or thumbnail through the same
// renderer.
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
    const Status writable = CheckOutFor(command.out);
    if (!writable) return Report(command.out, writable.reason()), 1;
    ProgramRun render{FindRenderer(), "the renderer (quillmere_render)", command.renderArguments};
    // Only a thumbnail sets seconds; a plain render keeps ProgramRun's own value.
    if (command.name == "thumbnail") render.seconds = kThumbnailRendererSeconds;
    // Mesa's threads as msh counts them; in software, an address space that
    // holds them (AddressSanitizer reserves more than any limit).
    const std::size_t threads = DrawingThreads();
    // The same count goes to the renderer and into the address space worked out below; the two
    // must agree, or the limit would be sized for other threads than those that run.
    render.environment = {{"LP_NUM_THREADS", std::to_string(threads)}};
    if (!QUILLMERE_ADDRESS_SANITIZER)
        render.environment.push_back(
            {"QUILLMERE_RENDER_ADDRESS_SPACE_MIB",
             std::to_string(RendererAddressSpaceMiB(command.renderArguments, options.limits.memoryMiB, threads))});
    return RenderModel(render, command.in, command.out, command.ramp, command.bands, options);
}
