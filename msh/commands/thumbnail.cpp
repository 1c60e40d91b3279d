/*
 * Draws a small picture of a model for a file manager by filling in a render command with fixed
 * settings. Parse takes the place of the shared option parser, so it does its own handling of
 * help, "--" and surplus files, and makes the checks of OUT. Run then refuses an input that is too
 * large before RenderPicture starts any work.
 */
#include "thumbnail.h"

#include <algorithm>
#include <filesystem>

#include "command_table.h"
#include "file_arguments.h"
#include "model_render.h"
#include "report.h"
#include "whole_number.h"

namespace {

// IN OUT.png SIZE and no option: a file manager gives them all, and nothing
// else. Read as the render that makes the thumbnail: SIZE by SIZE, turned
// and tilted so that three sides of a box show, framed seen, on a
// transparent background.
Status Parse(const std::vector<std::string>& args, MshCommand& command) {
    std::vector<std::string> files = args;
    // Only arguments ahead of the first "--" can be options; after it, a name such as "-part.stl"
    // is a file.
    const auto endOfOptions = std::find(files.begin(), files.end(), "--");
    for (auto arg = files.begin(); arg != endOfOptions; ++arg) {
        if (*arg == "--help" || *arg == "-h") {
            command.helpAsked = true;
            return {};
        }
        // A lone "-" has size 1 and so counts as a file name.
        if (arg->size() > 1 && (*arg)[0] == '-') return Failure{"unknown option '" + *arg + "'"};
    }
    // Removes just that first "--". The iterator is invalid from here on.
    if (endOfOptions != files.end()) files.erase(endOfOptions);
    // The number of files tells which is missing: none gives IN, one OUT, two SIZE.
    if (files.size() < 3)
        return Failure{std::string(files.empty() ? "IN" : files.size() == 1 ? "OUT" : "SIZE") + " is missing"};
    const Status more = CheckNoMoreFiles(files, 3);
    if (!more) return more;
    int size = 0;
    const Status sized = ReadWholeNumber("SIZE", files[2], 1, kMaxThumbnailSize, "pixels", size);
    if (!sized) return sized;
    command.in = files[0];
    command.out = files[1];
    command.fit = FitMode::kSeen;
    command.limits = {kThumbnailImportSeconds, kThumbnailImportMemoryMiB};
    command.picture.width = command.picture.height = size;
    command.picture.cropped = true;
    command.picture.yawDegrees = kThumbnailYawDegrees;
    command.picture.pitchDegrees = kThumbnailPitchDegrees;
    command.picture.transparent = true;
    const Status named = CheckOutName(command.out, {".png"});
    return named ? CheckOutIsNotIn(command.in, command.out) : named;
}

int Run(const MshCommand& command) {
    // A file that can't be looked at passes here: the import says why.
    std::error_code error;
    // On failure file_size returns the largest possible value, so error has to be tested first;
    // otherwise a missing file would be called too large.
    const std::uintmax_t bytes = std::filesystem::file_size(command.in, error);
    // A file of exactly the limit passes. Shifting by 20 divides by 1048576, turning bytes into
    // MiB.
    if (!error && bytes > kMaxThumbnailInputBytes)
        return Report(command.in, "is over " + std::to_string(kMaxThumbnailInputBytes >> 20) + " MiB: no thumbnail"), 1;
    return RenderPicture(command, kThumbnailRendererSeconds);
}

}  // namespace

const CommandRow& ThumbnailCommand() {
    // With parse set, ParseCommandLine never reaches ParseOptions, so the row needs no options,
    // file names, takeFiles or check.
    static const CommandRow row{
        "thumbnail", "IN OUT.png SIZE",
        "write a SIZE by SIZE picture of IN (SIZE 1 to " + std::to_string(kMaxThumbnailSize) + ") for a file\n"
        "manager: render's picture at --yaw " + std::to_string(kThumbnailYawDegrees) + " --pitch " +
            std::to_string(kThumbnailPitchDegrees) + " --up auto --fit seen\n"
            "--background transparent. IN over " + std::to_string(kMaxThumbnailInputBytes >> 20) +
            " MiB is refused at once; the import\n"
            "gets " + NumberText(kThumbnailImportSeconds) + " s and " + std::to_string(kThumbnailImportMemoryMiB) +
            " MiB, the renderer " + std::to_string(kThumbnailRendererSeconds) + " s from its start, with the\n"
            "import. A model or a drawing that fails writes no OUT",
        {}, {}, false, nullptr, nullptr, Parse, Run};
    return row;
}
