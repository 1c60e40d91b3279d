/*
 * Turns the words of --up, --fit and --no-fit into modes, and a picture request into a framing.
 * One table of fit names serves the help, the parsing and the refusals, so they cannot disagree.
 * The readers set their output only on success; where --fit is given too, ReadNoFit must follow
 * ReadFit, whose mode it checks.
 */
#include "model_view_options.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "view_geometry.h"

namespace {

struct FitName {
    FitMode mode;
    const char* name;
};
constexpr FitName kFitNames[] = {
    {FitMode::kSeen, "seen"}, {FitMode::kSpin, "spin"}, {FitMode::kTurn, "turn"}, {FitMode::kNone, "none"}};

std::string Choices(const std::vector<std::string>& names) {
    std::string choices;
    for (const std::string& name : names) choices += (choices.empty() ? "" : "|") + name;
    return choices;
}

}  // namespace

std::string UpChoices() { return Choices(UpAxisNames()); }

std::string FitChoices() {
    std::vector<std::string> names;
    for (const FitName& fit : kFitNames) names.push_back(fit.name);
    return Choices(names);
}

Status ReadUp(const std::string& text, UpAxis& up) {
    const std::optional<UpAxis> named = UpAxisNamed(text);
    if (!named) return Failure{"--up takes one of " + UpChoices() + ", not '" + text + "'"};
    up = *named;
    return {};
}

Status ReadFit(const std::string& text, FitMode& mode) {
    for (const FitName& fit : kFitNames) {
        if (text != fit.name) continue;
        mode = fit.mode;
        return {};
    }
    return Failure{"--fit takes one of " + FitChoices() + ", not '" + text + "'"};
}

Framing PictureFraming(FitMode mode, const RenderRequest& picture) {
    Framing framing;
    framing.mode = mode;
    framing.yawDegrees = WithinOneTurn(picture.yawDegrees);
    framing.pitchDegrees = WithinOneTurn(picture.pitchDegrees);
    // The larger side gets half-extent 1: 800 by 400 gives halfWidth 1 and halfHeight 0.5. At
    // least one side must be above 0, as both are divided by it.
    const int side = std::max(picture.width, picture.height);
    framing.halfWidth = double(picture.width) / side;
    framing.halfHeight = double(picture.height) / side;
    framing.narrowView = picture.turntableFrames == 0;
    return framing;
}

Status ReadNoFit(bool fitGiven, FitMode& mode) {
    // Without a --fit, whatever mode holds is overwritten. With one, the loop finds its name for
    // the message: kSpin is refused as "--no-fit and --fit spin disagree", while kNone passes.
    for (const FitName& fit : kFitNames)
        if (fitGiven && mode == fit.mode && mode != FitMode::kNone)
            return Failure{std::string("--no-fit and --fit ") + fit.name + " disagree"};
    mode = FitMode::kNone;
    return {};
}
