// The text of --bands: the three colours of a ramp, DARK,MIDDLE,BRIGHT.
#pragma once

#include <string>

#include "banded_ramp.h"
#include "result.h"

// Three colours split by commas, each "#rrggbb" (hex digits in any case) or
// a CSS colour name in any case, with spaces or tabs around it if any. A
// failure's reason names the bad part: the whole text when it holds other
// than three colours, else the first colour that is none.
Result<RampBands> ParseBands(const std::string& text);

// The three colours as "#rrggbb,#rrggbb,#rrggbb", which ParseBands reads
// back as they are: how msh hands the bands to the renderer.
std::string BandsText(const RampBands& bands);
