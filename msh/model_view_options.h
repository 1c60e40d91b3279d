// --up and --fit (and --no-fit, its other name for none) of the commands
// that take a model: their names, and how a picture is framed.
#pragma once

#include <string>

#include "model_fit.h"
#include "render_request.h"
#include "result.h"
#include "up_axis.h"

// "auto|+x|-x|+y|-y|+z|-z" and "seen|spin|turn|none", for the help.
std::string UpChoices();
std::string FitChoices();

Status ReadUp(const std::string& text, UpAxis& up);
Status ReadFit(const std::string& text, FitMode& mode);
// The fit of a picture: its angles within one turn (as the renderer turns
// the model) and its proportions, the picture the middle of a square
// drawing area of its larger side. One picture, never turned, may narrow
// the view onto the model.
Framing PictureFraming(FitMode mode, const RenderRequest& picture);

// --no-fit given with a --fit (read into mode) that says anything but none
// is refused; otherwise mode becomes none.
Status ReadNoFit(bool fitGiven, FitMode& mode);
