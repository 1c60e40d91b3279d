// msh ramp OUT.dib [--bands ...]: the shipped shading ramp, or one of bands.
#include "bands_option.h"
#include "banded_ramp.h"
#include "command_table.h"
#include "file_arguments.h"
#include "shipped_ramp.h"

namespace {

Status TakeFiles(MshCommand& command) { return TakeFile(command.files, 0, "OUT", command.out); }

// Both extensions are accepted for the same output; the one chosen does not change what Run
// writes.
Status Check(MshCommand& command) { return CheckOutName(command.out, {".dib", ".bmp"}); }

int Run(const MshCommand& command) {
    // bands stays empty unless --bands was read, and the shipped bands then take its place.
    // Capturing by reference is fine because WriteOut calls the lambda before it returns.
    return WriteOut(command.out,
                    [&] { return WriteRampFile(command.out, command.bands.value_or(kShippedRampBands)); });
}

}  // namespace

const CommandRow& RampCommand() {
    static const CommandRow row{
        "ramp", "OUT.dib [--bands DARK,MIDDLE,BRIGHT]",
        "write the shipped shading ramp, or one of the --bands colours (OUT may\nend in .bmp too)",
        {&kBandsOption}, {"OUT.dib"}, false, TakeFiles, Check, nullptr, Run};
    return row;
}
