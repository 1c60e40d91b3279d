// msh convert IN OUT.msh: a model into a mesh file for the viewer.
#include "command_table.h"
#include "crease_angle.h"
#include "file_arguments.h"
#include "model_conversion.h"
#include "model_options.h"
#include "temporary_files.h"

namespace {

// ParseOptions hands over exactly two entries, an omitted one as an empty string that TakeFile
// reports as missing. IN is asked for first, so a bare "convert" names IN. A third file is refused
// before this runs.
Status TakeFiles(MshCommand& command) {
    const Status in = TakeFile(command.files, 0, "IN", command.in);
    return in ? TakeFile(command.files, 1, "OUT", command.out) : in;
}

Status Check(MshCommand& command) {
    const Status fit = SettleNoFit(command);
    if (!fit) return fit;
    // The name is checked before CheckOutIsNotIn, which has to look at the disk.
    const Status named = CheckOutName(command.out, {".msh"});
    return named ? CheckOutIsNotIn(command.in, command.out) : named;
}

int Run(const MshCommand& command) {
    // Comes before ConvertModel, so that a signal during the conversion already finds the cleanup
    // in place. WriteOut does the same for the commands that go through it.
    RemoveTemporariesOnSignals();
    Framing framing;
    framing.mode = command.fit;
    return ConvertModel(command.in, command.out, {command.up, framing, command.limits});
}

}  // namespace

const CommandRow& ConvertCommand() {
    // Built on the first call and kept for the whole run, so the reference stays valid. With no
    // parse function in the row, ParseOptions reads the arguments.
    static const CommandRow row{
        "convert",
        "IN OUT.msh [--up AXIS] [--fit MODE] [--no-fit] [--time-limit SECONDS]\n             [--memory-limit MIB]",
        "convert a model (OBJ, STL, PLY, glTF/GLB, FBX, 3DS, Collada, ... or a mesh\n"
        "file, which is copied as it is) into a mesh file for the viewer: all its\n"
        "meshes, triangulated; points, lines and triangles without area dropped;\n"
        "normals kept, or made smooth up to a crease angle of " + NumberText(kCreaseAngleDegrees) + " degrees;\n"
        "turned up and fitted to the view (--fit default turn). A failed conversion\n"
        "leaves OUT as it was.",
        ModelOptions(), {"IN", "OUT.msh"}, false, TakeFiles, Check, nullptr, Run};
    return row;
}
