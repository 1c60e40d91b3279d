// msh thumbnail IN OUT.png SIZE, as file managers run thumbnailers: a
// render of fixed angles and framing, under tighter limits than render's.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMaxThumbnailSize = 4096;
// Turned right and looked at from above: the front, the right side and the
// top of a box show.
constexpr int kThumbnailYawDegrees = 35, kThumbnailPitchDegrees = 25;
// A file manager asks for a thumbnail of every file scrolled past: one this
// large is refused before it is read.
constexpr std::uintmax_t kMaxThumbnailInputBytes = std::uintmax_t(256) << 20;
constexpr double kThumbnailImportSeconds = 10;
constexpr std::size_t kThumbnailImportMemoryMiB = 2048;
// The renderer is stopped this long after it starts: it starts first, and
// makes its context, waits for the import and draws within it.
constexpr unsigned kThumbnailRendererSeconds = unsigned(kThumbnailImportSeconds) + 10;
