// msh convert, view and render: the commands that take a model.
#include "model_commands.h"

#include <filesystem>

#include "batch_render.h"
#include "converted_model_run.h"
#include "model_conversion.h"
#include "program_paths.h"
#include "report.h"
#include "temporary_files.h"

// The order of the tests decides: convert is settled first, then a filled outDir sends the command
// to the batch, and whatever is not view falls through to the renderer. Returns the status of the
// run chosen, or 1 when OUT cannot be used.
int RunModelCommand(const MshCommand& command) {
    const ConvertOptions options{command.up, command.framing, command.limits};
    if (command.name == "convert") {
        RemoveTemporariesOnSignals();
        return ConvertModel(command.in, command.out, options);
    }
    if (!command.outDir.empty()) return RenderBatch(command);
    if (command.name == "view")
        return RunOnConvertedModel({FindViewer(), "the viewer (quillmere)", {}, false, {}}, command.in, command.ramp,
                                   command.bands, options);

    // The renderer runs in the temporary folder: OUT is named from here.
    const Status folder = CheckFolderFor(command.out);
    if (!folder) return Report(command.out, folder.reason()), 1;
    std::error_code error;
    // Resolved while msh's own folder is current: from /home/work, a.png becomes /home/work/a.png.
    const std::string out = std::filesystem::absolute(command.out, error).string();
    if (error) return Report(command.out, error.message()), 1;
    ProgramRun render{FindRenderer(), "the renderer (quillmere_render)", {out}, true, {{out, command.out}}};
    // Appended, so that OUT stays the renderer's first argument.
    render.args.insert(render.args.end(), command.renderArguments.begin(), command.renderArguments.end());
    return RunOnConvertedModel(render, command.in, command.ramp, command.bands, options);
}
