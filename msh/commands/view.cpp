// msh view [IN]: a model in the viewer, converted into a private folder.
#include <cstdlib>

#include "bands_option.h"
#include "command_table.h"
#include "converted_model_run.h"
#include "desktop_notice.h"
#include "model_options.h"
#include "program_paths.h"
#include "report.h"

namespace {

Status TakeFiles(MshCommand& command) {
    command.in = command.files.empty() ? "" : command.files[0];
    return {};
}

Status Check(MshCommand& command) {
    const Status ramp = CheckOneRamp(command);
    return ramp ? SettleNoFit(command) : ramp;
}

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
int Run(const MshCommand& command) {
    Framing framing;
    framing.mode = command.fit;
    const ConvertOptions options{command.up, framing, command.limits};
    const std::string in = command.in.empty() ? FindShippedModel() : command.in;
    int status = 1;
    if (!DisplayNamed()) {
        Report("view needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set); msh render IN OUT.png makes a "
               "picture without one");
    } else if (in.empty()) {
        Report("cannot find the shipped model (cylinder.msh), which comes with msh");
    } else {
        status = RunOnConvertedModel({FindViewer(), "the viewer (quillmere)", {}}, in, command.ramp,
                                     command.bands, options);
    }
    if (status != 0 && SpeaksToNoTerminal()) {
        const std::string said = LastReport();
        NotifyOnDesktop("Quillmere cannot show " + Printable(in.empty() ? "the model" : in),
                        said.empty() ? "the viewer ended with status " + std::to_string(status) : said);
    }
    return status;
}

std::vector<const MshOption*> Options() {
    std::vector<const MshOption*> options{&kRampOption, &kBandsOption};
    for (const MshOption* option : ModelOptions()) options.push_back(option);
    return options;
}

}  // namespace

const CommandRow& ViewCommand() {
    static const CommandRow row{
        "view",
        "[IN] [--ramp FILE.dib | --bands DARK,MIDDLE,BRIGHT] [--up AXIS] [--fit MODE]\n"
        "             [--no-fit] [--time-limit SECONDS] [--memory-limit MIB]",
        "convert IN into a private temporary folder with the shipped ramp (or\n"
        "FILE.dib, or one of the --bands colours), show it in the viewer, remove\n"
        "the folder when the viewer ends, and exit with the viewer's status (--fit\n"
        "default turn); with no IN, the shipped cylinder. It needs a display\n"
        "(DISPLAY or WAYLAND_DISPLAY; msh render needs none). With no terminal to\n"
        "say it on, a failure is a desktop notification too (notify-send)",
        Options(), {"IN"}, false, TakeFiles, Check, nullptr, Run};
    return row;
}
