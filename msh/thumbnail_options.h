// msh thumbnail IN OUT.png SIZE, as file managers run thumbnailers: a
// render of fixed angles and framing, under tighter limits than render's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command_line.h"
#include "result.h"

constexpr int kMaxThumbnailSize = 4096;
// Turned right and looked at from above: the front, the right side and the
// top of a box show.
constexpr int kThumbnailYawDegrees = 35, kThumbnailPitchDegrees = 25;
// A file manager asks for a thumbnail of every file scrolled past: one this
// large is refused before it is read.
constexpr std::uintmax_t kMaxThumbnailInputBytes = std::uintmax_t(256) << 20;
constexpr double kThumbnailImportSeconds = 10;
constexpr std::size_t kThumbnailImportMemoryMiB = 2048;
// The renderer is stopped this long after it starts: it starts with the
// import (and waits for the model), and has 10 s of its own to draw.
constexpr unsigned kThumbnailRendererSeconds = unsigned(kThumbnailImportSeconds) + 10;

// Reads files (IN OUT.png SIZE, no options) into command as the render
// that makes the thumbnail: SIZE by SIZE, turned and tilted so that three
// sides of a box show, framed seen, on a transparent background.
Status ReadThumbnail(const std::vector<std::string>& files, MshCommand& command);

// IN is small enough for a thumbnail. A file that can't be looked at passes
// here: the import says why.
Status CheckThumbnailInput(const std::string& in);
