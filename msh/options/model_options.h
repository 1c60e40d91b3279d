// The options of the commands that take a model, which its import reads:
// --up, --fit and --no-fit, the import's limits, and --ramp of the commands
// that show it.
#pragma once

#include <vector>

#include "command_line.h"
#include "option.h"

extern const MshOption kUpOption, kFitOption, kNoFitOption, kTimeLimitOption, kMemoryLimitOption, kRampOption;

// --time-limit and --memory-limit: where a file is read in a child, it has limits.
std::vector<const MshOption*> LimitOptions();
// --up, --fit, --no-fit and the limits: every command that takes a model.
std::vector<const MshOption*> ModelOptions();

// --no-fit with a --fit that says anything but none is refused; otherwise
// the fit is none.
Status SettleNoFit(MshCommand& command);
// --bands and --ramp both choose the ramp: one of them at most.
Status CheckOneRamp(const MshCommand& command);
