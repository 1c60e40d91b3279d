// msh render IN OUT.png|OUT.gif, or IN... --out-dir DIR: the viewer's
// picture of a model, or of each model of a batch, by the headless renderer.
#include "animation_timing.h"
#include "bands_option.h"
#include "batch_names.h"
#include "batch_render.h"
#include "command_table.h"
#include "file_arguments.h"
#include "model_options.h"
#include "model_render.h"
#include "whole_number.h"

namespace {

// The closing true marks the option as the batch's own: ReadAhead then keeps it out of
// modelOptions, so a single model's render is not told to start a batch again. The same holds for
// the next two options.
const MshOption kOutDirOption{"--out-dir", "DIR",
                              [](const std::string& value, MshCommand& command) {
                                  command.outDir = value;
                                  // ReadAhead refuses "--out-dir=", but an empty argument after
                                  // --out-dir gets past it and is caught here.
                                  return value.empty() ? Status(Failure{"--out-dir names no folder"}) : Status();
                              },
                              nullptr, true};
const MshOption kJobsOption{"--jobs", "N",
                            [](const std::string& value, MshCommand& command) {
                                // The least value accepted is 1, so jobs is 0 only when --jobs was
                                // not given, which stands for one job a core.
                                return ReadWholeNumber("--jobs", value, 1, kMostBatchJobs, "", command.jobs);
                            },
                            nullptr, true};
// The null value name makes this a flag: ReadAhead takes no following argument for it, and its
// reader gets an empty string.
const MshOption kSkipExistingOption{"--skip-existing", nullptr,
                                    [](const std::string&, MshCommand& command) {
                                        command.skipExisting = true;
                                        return Status();
                                    },
                                    nullptr, true};

// The picture's options, as the render request reads them.
const std::vector<MshOption>& PictureRows() {
    // Static because Options hands out pointers to these elements. The vector must not grow or
    // change after this, or those pointers would dangle.
    static const std::vector<MshOption> rows = [] {
        std::vector<MshOption> rows;
        // Each reader is copied into its lambda, which therefore holds no reference to the loop's
        // option. The lambda passes on only command.picture, the one part of the command that
        // these options set.
        for (const RenderOption& option : PictureOptions())
            rows.push_back({option.name, option.value, [read = option.read](const std::string& value, MshCommand& command) {
                                return read(value, command.picture);
                            }});
        return rows;
    }();
    return rows;
}

// ParseOptions calls the readers in this order, whatever the order on the command line.
std::vector<const MshOption*> Options() {
    std::vector<const MshOption*> options;
    for (const MshOption& row : PictureRows()) options.push_back(&row);
    options.insert(options.end(), {&kRampOption, &kBandsOption});
    for (const MshOption* option : ModelOptions()) options.push_back(option);
    options.insert(options.end(), {&kOutDirOption, &kJobsOption, &kSkipExistingOption});
    return options;
}

// Asks whether the option was given instead of looking at outDir, because TakeFiles runs before
// the options' values are read, when outDir is still empty.
bool Batch(const MshCommand& command) { return command.Given("--out-dir"); }

// The row takes any number of files, so the parser refuses none and the count is checked here. A
// batch leaves its files in command.files until Check moves them to ins.
Status TakeFiles(MshCommand& command) {
    if (Batch(command)) return command.files.empty() ? Status(Failure{"IN is missing"}) : Status();
    if (command.files.size() > 2)
        return Failure{"unexpected argument '" + command.files[2] + "' (more than one model needs --out-dir)"};
    // Reached only without --out-dir, where these two options would have no effect.
    if (command.Given("--jobs") || command.Given("--skip-existing"))
        return Failure{"--jobs and --skip-existing need --out-dir"};
    const Status in = TakeFile(command.files, 0, "IN", command.in);
    return in ? TakeFile(command.files, 1, "OUT", command.out) : in;
}

// Runs once every option has been read, so it can weigh options against each other and fill in
// defaults that depend on several of them.
Status Check(MshCommand& command) {
    const Status ramp = CheckOneRamp(command);
    if (!ramp) return ramp;
    const Status fit = SettleNoFit(command);
    if (!fit) return fit;
    // The picture as the user will see it; a turntable's frames are framed
    // alike, whole at every yaw.
    const bool turntable = command.picture.turntableFrames > 0;
    // The field alone can't tell a default from a choice, since it starts as kTurn, which is also
    // a mode. So Given is asked, and a fit that the user chose is kept.
    if (!command.Given("--fit") && !command.Given("--no-fit")) command.fit = turntable ? FitMode::kSpin : FitMode::kSeen;
    if (Batch(command)) {
        command.ins = command.files;
        command.pictureExtension = turntable ? ".gif" : ".png";
        // In a batch picture.out is still empty at this point; only the settings shared by all the
        // pictures are there to check.
        const Status file = CheckPictureFile(command.picture);
        // The extension must be settled first, as the names are built with it: a/part.stl and
        // b/part.obj would both write part.png, and are refused before any model is drawn.
        return file ? CheckPictureNames(command.ins, command.pictureExtension) : file;
    }
    // Set before CheckPictureFile, which is given only the picture and would not see command.out.
    command.picture.out = command.out;
    const Status file = CheckPictureFile(command.picture);
    return file ? CheckOutIsNotIn(command.in, command.out) : file;
}

// The second argument is where thumbnail passes its renderer's seconds; render passes 0.
int Run(const MshCommand& command) { return Batch(command) ? RenderBatch(command) : RenderPicture(command, 0); }

}  // namespace

const CommandRow& RenderCommand() {
    // With manyFiles true, the single name "FILES" collects every file straight into
    // command.files. The most jobs named in the text is the same constant that --jobs is checked
    // against, so the two stay in step.
    static const CommandRow row{
        "render",
        "IN OUT.png [--size WxH] [--yaw DEG] [--pitch DEG] [--background transparent]\n"
        "             [--ramp FILE.dib | --bands DARK,MIDDLE,BRIGHT] [--up AXIS] [--fit MODE]\n"
        "             [--no-fit] [--time-limit SECONDS] [--memory-limit MIB]\n"
        "  msh render IN OUT.gif --turntable N [--fps F] [the options above]\n"
        "  msh render IN... --out-dir DIR [--jobs N] [--skip-existing] [the options above]",
        "write the picture that the viewer shows of IN, turned --yaw degrees\n"
        "about the vertical axis (Right, Left) and --pitch degrees about the\n"
        "horizontal one (Down, Up), any finite angles, default 0, as an 8-bit\n"
        "RGB PNG of WxH pixels (default 400x400) in the model's proportions: the\n"
        "middle of the viewer's square drawing area of the larger side (at most\n"
        "what the OpenGL context takes); needs no display (--fit default seen,\n"
        "with --turntable spin). --background\n"
        "transparent: an RGBA PNG whose background has alpha 0. --turntable N\n"
        "(1 to " + std::to_string(kMaxAnimationFrames) +
            "): a looping GIF of N frames, frame k turned --yaw + k * 360 / N\n"
            "degrees, at --fps F frames a second (" + std::to_string(kMinFramesPerSecond) + " to " +
            std::to_string(kMaxFramesPerSecond) + ", default " + std::to_string(kDefaultFramesPerSecond) +
            "), each shown\n"
            "1/F s to the nearest hundredth, halves up (GIF's unit; 12: 0.08 s). Its\n"
            "one palette holds every colour drawn (the background, the outline's black\n"
            "and the ramp's colours that the shading reaches) while they are at most\n"
            "256; past that the ramp's are quantised, and msh says so. With\n"
            "--background transparent the background is the GIF's transparent colour.\n"
            "With --out-dir, a picture DIR/NAME.png (or .gif) of each IN (NAME: its\n"
            "file name without the extension; two INs of one NAME are refused), made\n"
            "by N jobs side by side (default: one a core, at most " + std::to_string(kMostBatchJobs) + "), the\n"
            "default --memory-limit of each cut so that all fit in the machine's\n"
            "memory. A model that fails is said and skipped; one line a model, then a\n"
            "summary; exits with 1 when any failed. A link in DIR of a picture's name\n"
            "is replaced by the picture, never written through; a FIFO, device or\n"
            "socket is refused. --skip-existing leaves a picture that is there\n"
            "already, to go on with a batch that was stopped",
        Options(), {"FILES"}, true, TakeFiles, Check, nullptr, Run};
    return row;
}
