// Which axis of a model points up, and the turn that puts it up (+y) for
// the viewer: one table for every command.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

enum class UpAxis { kAuto, kPlusX, kMinusX, kPlusY, kMinusY, kPlusZ, kMinusZ };

// The axis that name ("auto", "+x", "-x", "+y", "-y", "+z" or "-z") means;
// nothing for any other text.
std::optional<UpAxis> UpAxisNamed(const std::string& name);
// The names UpAxisNamed takes, in the order of the table.
std::vector<std::string> UpAxisNames();

// up as it stands for the model in the file of that name: kAuto is +z for
// STL and 3MF, which declare no axis and are Z-up by custom, and +y (no
// turn) for every other format, which its reader turns when it declares its
// axis; any other axis as it is.
UpAxis ResolvedUpAxis(UpAxis up, const std::string& fileName);

// The rotation that turns axis (not kAuto: ResolvedUpAxis resolves that) to point up: rows of a 3x3
// matrix, exact (every entry -1, 0 or 1).
using Turn = std::array<std::array<int, 3>, 3>;
Turn UpTurn(UpAxis axis);
