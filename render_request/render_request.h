// What the renderer is asked to draw, read from its command line and from
// msh render's, which hands it on: one reading of the picture's options for
// both programs. No GL, no window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "animation_timing.h"
#include "banded_ramp.h"
#include "result.h"

struct RenderRequest {
    std::string out;  // ends in .png, or .gif with a turntable
    // The drawing area, or with cropped the picture cut from the middle of
    // a square drawing area of the larger side.
    int width = 400, height = 400;
    bool cropped = false;
    // As strtof reads them; whoever turns the model takes them within one turn.
    float yawDegrees = 0, pitchDegrees = 0;
    bool transparent = false;  // --background transparent
    int turntableFrames = 0;   // 0: one picture
    std::optional<int> framesPerSecond;  // a turntable's, when given

    // Where the mesh and the ramp come from, for a program that hands the
    // renderer what it has (msh): without them, cylinder.msh and tex4.dib in
    // the working directory, as the viewer reads them.
    std::string stdinMeshName;       // --stdin-mesh NAME: the mesh on standard input, said as NAME
    std::string rampPath;            // --ramp FILE: read where it is and said as named
    std::optional<RampBands> bands;  // --bands DARK,MIDDLE,BRIGHT: the ramp of those colours
    std::string speakAs;             // --speak-as PROGRAM: the name its lines start with
    int readyFd = -1;  // --ready-fd FD: told (a byte, then its end) once the context takes the drawing area

    int FramesPerSecond() const { return framesPerSecond.value_or(kDefaultFramesPerSecond); }
};

// One option of the picture: its name, what it takes as the usage names it,
// and how its value is read into a request.
struct RenderOption {
    const char* name;
    const char* value;
    Status (*read)(const std::string& text, RenderRequest& request);
};

// msh render's picture options: --size (the picture, in the model's
// proportions), --yaw, --pitch, --background, --turntable and --fps.
const std::vector<RenderOption>& PictureOptions();

// The renderer's: the same, but --size is the drawing area and --picture the
// picture; and where its mesh and ramp come from, by which names it speaks of
// them and of itself, and where it says that its context is ready.
const std::vector<RenderOption>& RendererOptions();

// --ramp's and --bands' values and their rule, read alike by msh's commands
// and by the renderer: a ramp file names one, and one of them chooses the ramp.
Status ReadRampPath(const std::string& text, std::string& path);
Status ReadRampBands(const std::string& text, std::optional<RampBands>& bands);
Status CheckOneRamp(const std::string& path, const std::optional<RampBands>& bands);

// The mistake of a --ready-fd of text that names no descriptor open beside
// the standard streams, which only the renderer's process can see.
std::string ReadyFdMistake(const std::string& text);

// The file matches the request: OUT (when named: a batch names each model's
// later) ends in .png or .gif, any case, and in .gif exactly for a
// turntable; a frame rate comes only with a turntable.
Status CheckPictureFile(const RenderRequest& request);

// The renderer's arguments (argv without the program), checked whole: OUT
// and the options of RendererOptions(), each at most once, --size or
// --picture, --ramp or --bands; "--" ends the options, and OUT follows it.
// Fails with the one line that names the mistake.
Result<RenderRequest> ParseRenderRequest(const std::vector<std::string>& args);

// The arguments that ParseRenderRequest reads back as request, for msh to
// start the renderer with.
std::vector<std::string> RendererArguments(const RenderRequest& request);
