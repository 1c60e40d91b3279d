// msh cylinder OUT.msh: the shipped model.
#include <cstdint>

#include "command_table.h"
#include "cylinder_model.h"
#include "file_arguments.h"
#include "mesh_file.h"

namespace {

Status TakeFiles(MshCommand& command) { return TakeFile(command.files, 0, "OUT", command.out); }

// There is no IN to compare OUT with, so the name is the only check.
Status Check(MshCommand& command) { return CheckOutName(command.out, {".msh"}); }

int Run(const MshCommand& command) {
    return WriteOut(command.out, [&] {
        // WriteMeshFile needs somewhere to put a count; nothing here reads it afterwards. WriteOut
        // turns the returned Status into exit status 0 or 1.
        std::int32_t count = 0;
        return WriteMeshFile(command.out.c_str(), BuildCylinder(), count);
    });
}

}  // namespace

const CommandRow& CylinderCommand() {
    static const CommandRow row{"cylinder", "OUT.msh", "write the shipped cylinder", {}, {"OUT.msh"}, false,
                                TakeFiles, Check, nullptr, Run};
    return row;
}
