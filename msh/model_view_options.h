// --up and --fit (and --no-fit, its other name for none) of the commands
// that take a model: their names, and what the fit of each command is when
// none is given.
#pragma once

#include <string>

#include "model_fit.h"
#include "result.h"
#include "up_axis.h"

// "auto|+x|-x|+y|-y|+z|-z" and "seen|spin|turn|none", for the help.
std::string UpChoices();
std::string FitChoices();
// render's: the picture as the user will see it; convert's and view's: the
// viewer's, whose user turns the model.
FitMode DefaultFit(const std::string& command);

Status ReadUp(const std::string& text, UpAxis& up);
Status ReadFit(const std::string& text, FitMode& mode);
// --no-fit given with a --fit (fitText, empty when not given) that says
// anything but none is refused; otherwise mode becomes none.
Status ReadNoFit(const std::string& fitText, FitMode& mode);
