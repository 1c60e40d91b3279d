// What only the headless backend offers: where its picture goes.
#pragma once

// Before RunEventLoop: once the loop ends, the last frame presented is
// written to pngPath as an 8-bit RGB PNG (rows top to bottom, no alpha). If
// that fails, one line "PROGRAM: PNGPATH: cannot write it: REASON" on
// standard error, no file at pngPath, and the process ends with status 1.
// The backend's other failures are lines "PROGRAM: ..." with that status.
void WriteFramesTo(const char* pngPath);
