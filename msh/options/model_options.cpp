/*
 * Turns the text of the model options into fields of MshCommand. A row with a reader stores its
 * value or returns a Failure; --no-fit has no reader, so it takes effect only when SettleNoFit
 * asks whether it was given. That call must come after the whole command line is read, because its
 * outcome also depends on --fit.
 */
#include "model_options.h"

#include <cstdlib>

#include "command_line.h"
#include "command_table.h"
#include "model_view_options.h"

namespace {

// The bounds come from the same constants that the two limit readers compare with, so the help
// follows when a bound changes.
const HelpNote kModelNote{
    1,
    "models: the importer runs in a process of its own, stopped after --time-limit seconds (default\n" +
        NumberText(ImportLimits().seconds) + ", at most " + NumberText(kMaxImportSeconds) +
        ") and given --memory-limit MiB of address space (default " + NumberText(double(ImportLimits().memoryMiB)) +
        ", from " + NumberText(double(kMinImportMemoryMiB)) + " to\n" + NumberText(double(kMaxImportMemoryMiB)) +
        "). A mesh file given as IN is read there too. The importer opens only regular files\n"
        "in the model's own folder or below it: a reference (a buffer, a material library, a\n"
        "texture) that leads elsewhere is not opened; without it the model fails if it needs it.\n"
        "--up AXIS (" + UpChoices() + ", default auto): the model's axis that is turned to point\n"
        "up; auto is +z for STL and 3MF, which declare no axis, and no turn for other formats (the\n"
        "importer turns those that declare one). --fit MODE (" + FitChoices() + "): seen fills the\n"
        "picture at --yaw and --pitch (render narrows the view onto the model as a normal lens\n"
        "frames it; elsewhere a model too deep for the near plane fills less), spin keeps the model\n"
        "whole at every yaw at --pitch, turn at every orientation (the viewer's user turns it),\n"
        "none keeps the file's coordinates, as --no-fit does. A mesh file given as IN is copied\n"
        "record for record: not turned, not fitted.\n"};

}  // namespace

const MshOption kUpOption{"--up", "AXIS", [](const std::string& value, MshCommand& command) {
                              return ReadUp(value, command.up);
                          },
                          &kModelNote};
const MshOption kFitOption{"--fit", "MODE", [](const std::string& value, MshCommand& command) {
                               return ReadFit(value, command.fit);
                           },
                           &kModelNote};
const MshOption kNoFitOption{"--no-fit", nullptr, nullptr, &kModelNote};

const MshOption kTimeLimitOption{
    "--time-limit", "SECONDS",
    [](const std::string& value, MshCommand& command) {
        char* end = nullptr;
        const double seconds = std::strtod(value.c_str(), &end);
        // An empty value needs its own test, since strtod then leaves end on the terminating zero,
        // just as after a full read. "10s" stops at the s and is refused. The range is written as
        // a negated "inside" test so that "nan", which fails every comparison, is refused too.
        if (value.empty() || *end || !(seconds > 0 && seconds <= kMaxImportSeconds))
            return Status(Failure{"--time-limit takes seconds from above 0 to " + NumberText(kMaxImportSeconds) +
                                  ", not '" + value + "'"});
        command.limits.seconds = seconds;
        return Status();
    },
    &kModelNote};

const MshOption kMemoryLimitOption{
    "--memory-limit", "MIB",
    [](const std::string& value, MshCommand& command) {
        char* end = nullptr;
        const long long mib = std::strtoll(value.c_str(), &end, 10);
        // The bounds are cast to signed so that -1 compares as below the minimum instead of
        // wrapping to a huge size. A number too long for long long comes back from strtoll as its
        // largest or smallest value, which this range refuses as well.
        if (value.empty() || *end || mib < (long long)kMinImportMemoryMiB || mib > (long long)kMaxImportMemoryMiB)
            return Status(Failure{"--memory-limit takes MiB from " + NumberText(double(kMinImportMemoryMiB)) + " to " +
                                  NumberText(double(kMaxImportMemoryMiB)) + ", not '" + value + "'"});
        command.limits.memoryMiB = std::size_t(mib);
        return Status();
    },
    &kModelNote};

const MshOption kRampOption{"--ramp", "FILE.dib", [](const std::string& value, MshCommand& command) {
                                return ReadRampPath(value, command.ramp);
                            }};

std::vector<const MshOption*> LimitOptions() { return {&kTimeLimitOption, &kMemoryLimitOption}; }

std::vector<const MshOption*> ModelOptions() {
    return {&kUpOption, &kFitOption, &kNoFitOption, &kTimeLimitOption, &kMemoryLimitOption};
}

// Without the flag, command.fit stays as it was. With it, ReadNoFit is also told whether --fit was
// given, so that a default fit is not mistaken for a conflicting choice.
Status SettleNoFit(MshCommand& command) {
    if (!command.Given("--no-fit")) return {};
    return ReadNoFit(command.Given("--fit"), command.fit);
}

// Calls the overload that takes the two values, not itself.
Status CheckOneRamp(const MshCommand& command) { return CheckOneRamp(command.ramp, command.bands); }
