/*
 * Turns the three thumbnail arguments into a render command with fixed settings, and separately
 * refuses an oversized input by its file size alone.
 */
#include "thumbnail_options.h"

#include <filesystem>

#include "whole_number.h"

Status ReadThumbnail(const std::vector<std::string>& files, MshCommand& command) {
    // The first absent argument is named: a single one is taken as IN, so OUT is missing.
    if (files.size() < 3) return Failure{std::string(files.empty() ? "IN" : files.size() == 1 ? "OUT" : "SIZE") +
                                         " is missing"};
    if (files.size() > 3) return Failure{"unexpected argument '" + files[3] + "'"};
    const std::string& text = files[2];
    int size = 0;
    const Status sized = ReadWholeNumber("SIZE", text, 1, kMaxThumbnailSize, "pixels", size);
    if (!sized) return sized;
    // Nothing in command changes before this point, so a failed call leaves it as it was.
    command.in = files[0];
    command.out = files[1];
    command.fit = FitMode::kSeen;
    command.limits = {kThumbnailImportSeconds, kThumbnailImportMemoryMiB};
    command.picture.width = command.picture.height = size;
    command.picture.cropped = true;
    command.picture.yawDegrees = kThumbnailYawDegrees;
    command.picture.pitchDegrees = kThumbnailPitchDegrees;
    command.picture.transparent = true;
    return {};
}

Status CheckThumbnailInput(const std::string& in) {
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(in, error);
    // A file of exactly 256 MiB still passes.
    if (!error && bytes > kMaxThumbnailInputBytes)
        return Failure{"is over " + std::to_string(kMaxThumbnailInputBytes >> 20) + " MiB: no thumbnail"};
    return {};
}
