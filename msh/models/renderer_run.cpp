#include "renderer_run.h"

#include <filesystem>

#include "address_sanitizer.h"
#include "converted_model_run.h"
#include "model_view_options.h"
#include "out_file.h"
#include "program_paths.h"
#include "renderer_memory.h"
#include "report.h"

int RenderPicture(const MshCommand& command, unsigned seconds) {
    const ConvertOptions options{command.up, PictureFraming(command.fit, command.picture), command.limits};
    // The renderer runs in the temporary folder: OUT is named from here.
    const Status writable = CheckOutFor(command.out);
    if (!writable) return Report(command.out, writable.reason()), 1;
    std::error_code error;
    const std::string out = std::filesystem::absolute(command.out, error).string();
    if (error) return Report(command.out, error.message()), 1;
    RenderRequest picture = command.picture;
    picture.out = out;
    ProgramRun render{FindRenderer(), "the renderer (quillmere_render)", RendererArguments(picture), true,
                      {{out, command.out}}};
    render.seconds = seconds;
    // Mesa's threads as msh counts them; in software, an address space that
    // holds them (AddressSanitizer reserves more than any limit).
    const std::size_t threads = DrawingThreads();
    render.environment = {{"LP_NUM_THREADS", std::to_string(threads)}};
    if (!QUILLMERE_ADDRESS_SANITIZER)
        render.environment.push_back(
            {"QUILLMERE_RENDER_ADDRESS_SPACE_MIB",
             std::to_string(RendererAddressSpaceMiB(command.picture, options.limits.memoryMiB, threads))});
    return RunOnConvertedModel(render, command.in, command.ramp, command.bands, options);
}
