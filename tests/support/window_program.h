// Running a real windowed program under the test X display and looking at it
// as a user would: its window, a screenshot, keys, closing, its exit status.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "program_run.h"
#include "temporary_directory.h"
#include "wait_until.h"

// True when an X display is there to test on; window tests skip otherwise.
bool HaveDisplay();

struct Pixel {
    int red, green, blue;
};

struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows top to bottom

    Pixel At(int x, int y) const;  // throws std::out_of_range outside the picture
    bool operator==(const Screenshot& other) const {
        return width == other.width && height == other.height && rgb == other.rgb;
    }
    bool operator!=(const Screenshot& other) const { return !(*this == other); }
    // Saved beside the test's working files when an expectation fails.
    void SaveAsPpm(const std::string& path) const;
};

// Channel-wise equality within tolerance.
bool Near(Pixel a, Pixel b, int tolerance);
std::string Describe(Pixel pixel);

class WindowProgram {
public:
    // Starts program with args in workingDirectory, its standard output and
    // error going to files there.
    WindowProgram(const std::string& program, const std::string& workingDirectory,
                  const std::vector<std::string>& args = {});
    // The same for args[0] started as options say, in options.folder.
    WindowProgram(const std::vector<std::string>& args, const RunOptions& options);
    ~WindowProgram();  // kills the program and what it started, if they still run
    WindowProgram(const WindowProgram&) = delete;
    WindowProgram& operator=(const WindowProgram&) = delete;

    // The program's top-level window with exactly this title, or 0 when none
    // appeared in time or the program ended first. More than one window of
    // that title on the display is a test failure (and 0).
    unsigned long FindWindow(const std::string& title, double timeoutSeconds = 10);
    // The exit status (-signal if a signal ended it), or nothing if the
    // program is still running after the timeout or could not be waited for.
    std::optional<int> WaitForExit(double timeoutSeconds = 10);
    // A failed wait counts as a test failure and as not running.
    bool Running();
    void Signal(int signal);     // sends the program a signal, as kill does
    pid_t ProcessId() const { return pid_; }
    std::string Output() const;  // standard output so far
    std::string Errors() const;  // standard error so far

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    bool waitFailed_ = false;
    std::string directory_;
};

// A screenshot of the window's drawing area, read back through imagemagick.
Screenshot TakeScreenshot(unsigned long window);

// Waits for a screenshot that satisfies condition; returns the last one taken.
Screenshot WaitForScreenshot(unsigned long window, const std::function<bool(const Screenshot&)>& condition,
                             double timeoutSeconds = 10);

// xdotool key names, e.g. "Right", "shift+Right": sent to the window directly.
// False when xdotool failed, as it does when the window goes while it works.
bool SendKeys(unsigned long window, const std::string& keys);
// Presses a key down, holds it for seconds, releases it, through the X
// server's keyboard (so the server's auto-repeat applies), with the pointer
// over the window so that it has the focus. Returns how many presses of the
// key the server delivered to the window, repeats included.
int HoldKey(unsigned long window, const std::string& key, double seconds);
// Resizes the window's drawing area.
void ResizeWindow(unsigned long window, int width, int height);
// Asks the window to close as a window manager does: a WM_DELETE_WINDOW
// client message.
void CloseThroughWindowSystem(unsigned long window);
