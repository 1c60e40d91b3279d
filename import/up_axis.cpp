#include "up_axis.h"

#include <iterator>

#include "file_names.h"

namespace {

// Each axis, in the order of UpAxis, and the turn that points it up:
// degrees about the x or z axis (right-handed, as glRotatef turns), all
// quarter turns. auto is only a name here: ResolvedUpAxis picks a row for it.
struct UpRow {
    UpAxis axis;
    const char* name;
    char about;  // 'x' or 'z'; +y needs no turn
    int degrees;
};
constexpr UpRow kUpTable[] = {
    {UpAxis::kAuto, "auto", 'x', 0},    {UpAxis::kPlusX, "+x", 'z', 90}, {UpAxis::kMinusX, "-x", 'z', -90},
    {UpAxis::kPlusY, "+y", 'x', 0},     {UpAxis::kMinusY, "-y", 'x', 180}, {UpAxis::kPlusZ, "+z", 'x', -90},
    {UpAxis::kMinusZ, "-z", 'x', 90},
};

// The cosine and sine of a whole number of quarter turns, exactly.
int QuarterCos(int degrees) {
    const int quarters[] = {1, 0, -1, 0};
    return quarters[((degrees / 90) % 4 + 4) % 4];
}
int QuarterSin(int degrees) { return QuarterCos(degrees - 90); }

constexpr bool InTheOrderOfUpAxis() {
    for (int i = 0; i < int(std::size(kUpTable)); ++i)
        if (int(kUpTable[i].axis) != i) return false;
    return true;
}
static_assert(InTheOrderOfUpAxis(), "UpTurn finds each row at its axis");

}  // namespace

std::optional<UpAxis> UpAxisNamed(const std::string& name) {
    for (const UpRow& row : kUpTable)
        if (name == row.name) return row.axis;
    return std::nullopt;
}

std::vector<std::string> UpAxisNames() {
    std::vector<std::string> names;
    for (const UpRow& row : kUpTable) names.push_back(row.name);
    return names;
}

UpAxis ResolvedUpAxis(UpAxis up, const std::string& fileName) {
    if (up != UpAxis::kAuto) return up;
    return EndsInExtension(fileName, ".stl") || EndsInExtension(fileName, ".3mf") ? UpAxis::kPlusZ : UpAxis::kPlusY;
}

Turn UpTurn(UpAxis axis) {
    const UpRow& row = kUpTable[int(axis)];
    const int c = QuarterCos(row.degrees), s = QuarterSin(row.degrees);
    if (row.about == 'x') return Turn{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
    return Turn{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}
