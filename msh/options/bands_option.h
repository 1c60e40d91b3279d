// --bands, the ramp's colours: ramp, view and render take it.
#pragma once

#include "option.h"

extern const MshOption kBandsOption;
