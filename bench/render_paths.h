// The headless renderer timed as a user runs it: a whole process, from its
// start to its PNG file.
#pragma once

#include <string>

// Seconds that `quillmere_render out.png --size WxH` takes in folder (which
// holds cylinder.msh and tex4.dib), its PNG left there; exits with a message
// when it fails.
double TimeRender(const std::string& folder, int width, int height);
// Seconds that `quillmere_render out.gif --turntable frames --size WxH`
// takes in folder, likewise.
double TimeTurntableRender(const std::string& folder, int width, int height, int frames);
