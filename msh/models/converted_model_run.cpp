#include "converted_model_run.h"

#include <unistd.h>

#include <filesystem>

#include "passed_signals.h"
#include "private_folder.h"
#include "program_paths.h"
#include "progress_bar.h"
#include "regular_file.h"
#include "report.h"

namespace {

// The folder's tex4.dib: the ramp of bands, or a copy of the ramp file once
// it proves usable. False after one line saying what went wrong.
bool PlaceRamp(const std::string& folder, const std::string& ramp, const std::optional<RampBands>& bands) {
    const std::string placed = folder + "/tex4.dib";
    if (bands) {
        const Status written = WriteRampFile(placed, *bands);
        if (!written) Report(placed, written.reason());
        return bool(written);
    }
    const Status usable = CheckRamp(ramp);
    if (!usable) return Report(ramp, usable.reason()), false;
    std::error_code error;
    if (std::filesystem::copy_file(ramp, placed, error)) return true;
    Report(ramp, "cannot copy it: " + error.message());
    return false;
}

// The model is converted into a pipe that the program's cylinder.msh leads
// to (its standard input), and the program reads the records as they are
// written. It shows itself (the viewer's window), so it starts once the
// model is read well: a model that fails opens no window.
int ConvertAndRun(const ProgramRun& run, const std::string& in, const std::string& folder,
                  const ConvertOptions& options) {
    // Checked before the program starts, and the importer's time limit.
    const Status regular = CheckRegularFile(in);
    if (!regular) return Report(in, regular.reason()), 1;
    const std::string mesh = folder + "/cylinder.msh";
    std::error_code error;
    std::filesystem::create_symlink("/dev/stdin", mesh, error);
    if (error) return Report(mesh, "cannot make it: " + error.message()), 1;
    int input = -1;
    std::FILE* pipe = nullptr;
    if (!MakeModelPipe(input, pipe)) return 1;
    StartedProgram program;
    const std::function<void()> startOnceRead = [&] {
        ClearProgressBar();  // its own words start a line of their own
        program = StartProgram(run, ProgramEnds{input, -1, -1, folder});
        close(input);  // the program's alone: once it ends, writes to the pipe fail instead of waiting
        input = -1;
    };
    const PipedConversion converted = ConvertModelInto(in, pipe, options, startOnceRead);
    if (input >= 0) close(input);  // never started: the model failed
    std::fclose(pipe);  // the program sees the end of the records
    if (converted == PipedConversion::kFailed) {
        if (program.pid > 0) StopProgram(program.pid);
        return 1;
    }
    if (program.pid < 0) return NotStarted(program, run);
    return WaitForProgram(program.pid, run);
}

}  // namespace

int RunOnConvertedModel(const ProgramRun& run, const std::string& in, const std::string& rampPath,
                        const std::optional<RampBands>& bands, const ConvertOptions& options) {
    if (run.program.empty()) return Report(std::string("cannot find ") + run.name + ", which comes with msh"), 1;
    const std::string ramp = bands || !rampPath.empty() ? rampPath : FindShippedRamp();
    if (!bands && ramp.empty()) return Report("cannot find the shipped ramp (tex4.dib), which comes with msh"), 1;

    PassSignalsToChildren();
    const Result<std::string> made = MakePrivateFolder(TemporaryBase(), "quillmere-model-");
    if (!made) return Report(made.reason()), 1;
    const std::string& folder = *made;
    const int status = PlaceRamp(folder, ramp, bands) ? ConvertAndRun(run, in, folder, options) : 1;
    RemovePrivateFolder(folder);
    if (Interruption()) EndBySignal(Interruption());
    return status;
}
