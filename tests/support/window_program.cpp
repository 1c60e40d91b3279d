/*
 * Starts a program with its output going to two files, then watches and drives it from outside,
 * through command-line tools and Xlib. A test constructs a WindowProgram, gets a window id from
 * FindWindow and hands that id to the free functions for screenshots, keys, resizing and closing.
 * Running is the one place that reaps the child and records how it ended; the waiting, searching,
 * signalling and destruction all go through it. Screenshots arrive as PPM data on a tool's
 * standard output, and an empty picture stands for a failed one.
 */
#include "window_program.h"

// Before Xlib, whose macros (None, Bool) would break GoogleTest's names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Standard error apart: xdotool warns there about the focus when no window
// manager runs, which is noise.
RunResult Quietly(const std::vector<std::string>& args) {
    RunOptions options;
    options.capture = Capture::kApart;
    return RunProgram(args, options);
}

// For steps that a test cannot go on without: any status but 0, a negative one from a signal
// included, becomes an exception that names the command.
void Run(const std::vector<std::string>& args) {
    const int status = Quietly(args).status;
    if (status == 0) return;
    std::string command;
    for (const std::string& arg : args) command += " " + arg;
    throw std::runtime_error("failed (status " + std::to_string(status) + "):" + command);
}

std::vector<std::string> Prepended(const std::string& first, const std::vector<std::string>& rest) {
    std::vector<std::string> all{first};
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

RunOptions InFolder(const std::string& folder) {
    RunOptions options;
    options.folder = folder;
    return options;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string WindowId(unsigned long window) { return std::to_string(window); }

bool ParsePpm(const std::string& data, Screenshot& shot) {
    std::istringstream in(data);
    std::string magic;
    int maximum = 0;
    in >> magic >> shot.width >> shot.height >> maximum;
    // A header that fails to parse leaves zeros behind, so this also rejects empty output, before
    // the size is computed from it.
    if (magic != "P6" || maximum != 255 || shot.width <= 0 || shot.height <= 0) return false;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more would eat
    // pixel bytes that happen to look like whitespace.
    in.get();
    const std::size_t size = std::size_t(shot.width) * shot.height * 3;
    shot.rgb.resize(size);
    in.read(reinterpret_cast<char*>(shot.rgb.data()), std::streamsize(size));
    return std::size_t(in.gcount()) == size;
}

}  // namespace

bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

Pixel Screenshot::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside the screenshot");
    // In a picture 400 wide, (10, 2) starts at byte (2 * 400 + 10) * 3 = 2430.
    const std::uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
    return Pixel{p[0], p[1], p[2]};
}

void Screenshot::SaveAsPpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
}

bool Near(Pixel a, Pixel b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

std::string Describe(Pixel pixel) {
    return "(" + std::to_string(pixel.red) + ", " + std::to_string(pixel.green) + ", " +
           std::to_string(pixel.blue) + ")";
}

WindowProgram::WindowProgram(const std::string& program, const std::string& workingDirectory,
                             const std::vector<std::string>& args)
    : WindowProgram(Prepended(program, args), InFolder(workingDirectory)) {}

// options.folder must name an existing folder, since the paths of both output files are built from
// it.
WindowProgram::WindowProgram(const std::vector<std::string>& args, const RunOptions& options)
    : directory_(options.folder) {
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    const int out = open((directory_ + "/stdout.txt").c_str(), flags, 0644);
    const int err = open((directory_ + "/stderr.txt").c_str(), flags, 0644);
    if (out < 0 || err < 0) throw std::runtime_error("cannot make the output files in " + directory_);
    // A group of its own, which the destructor ends whole.
    pid_ = StartProgram(args, options, out, err);
    // The child has its own copies by now, so the parent's are no longer needed.
    close(out);
    close(err);
}

WindowProgram::~WindowProgram() {
    // Programs it started (msh's viewer) go too: a window of theirs left on
    // the display would be found by the next test.
    kill(-pid_, SIGKILL);
    // Waiting after the kill reaps the program, so that it does not stay behind as a zombie.
    if (Running()) {
        kill(pid_, SIGKILL);
        WaitForExit(5);
    }
}

bool WindowProgram::Running() {
    // A child can be reaped only once. The recorded outcome answers later calls, where another
    // waitpid would fail.
    if (status_ || waitFailed_) return false;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == 0) return true;
    if (done < 0) {
        // Not knowing whether it ran is no exit status: nothing may pass on it.
        ADD_FAILURE() << "waitpid for " << pid_ << " failed: " << std::strerror(errno);
        waitFailed_ = true;
        return false;
    }
    // Exit status 3 is kept as 3, an end by SIGKILL as -9.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return false;
}

std::optional<int> WindowProgram::WaitForExit(double timeoutSeconds) {
    // Running fills status_ as a side effect, so after a timeout or a failed wait it is still
    // empty.
    WaitUntil([&] { return !Running(); }, timeoutSeconds);
    return status_;
}

unsigned long WindowProgram::FindWindow(const std::string& title, double timeoutSeconds) {
    std::vector<unsigned long> found;
    WaitUntil(
        [&] {
            // True here only stops the polling, as a program that has ended will show no window.
            // The check after the wait turns this into 0.
            if (!Running()) return true;
            found.clear();
            // xdotool takes the name as a regular expression that may match part of a title; the
            // anchors make it match the whole.
            std::istringstream ids(Quietly({"xdotool", "search", "--name", "^" + title + "$"}).output);
            for (unsigned long id; ids >> id;) found.push_back(id);
            return !found.empty();
        },
        timeoutSeconds);
    if (!Running() || found.empty()) return 0;
    if (found.size() > 1) {
        // A stray window of the same title could be the one looked at.
        std::string list;
        for (unsigned long id : found) list += " " + std::to_string(id);
        ADD_FAILURE() << found.size() << " windows titled \"" << title << "\":" << list;
        return 0;
    }
    return found[0];
}

void WindowProgram::Signal(int signal) {
    // Once the program is reaped its pid may belong to another process, so nothing is sent then.
    if (Running()) kill(pid_, signal);
}

std::string WindowProgram::Output() const { return ReadFile(directory_ + "/stdout.txt"); }
std::string WindowProgram::Errors() const { return ReadFile(directory_ + "/stderr.txt"); }

Screenshot TakeScreenshot(unsigned long window) {
    Screenshot shot;
    // A failed parse can leave a size and some pixels in shot, so it is replaced by an empty
    // picture, which callers recognise by its width of 0.
    if (!ParsePpm(Quietly({"import", "-window", WindowId(window), "-depth", "8", "ppm:-"}).output, shot))
        shot = Screenshot{};
    return shot;
}

Screenshot WaitForScreenshot(unsigned long window, const std::function<bool(const Screenshot&)>& condition,
                             double timeoutSeconds) {
    Screenshot shot;
    WaitUntil(
        [&] {
            shot = TakeScreenshot(window);
            // The width is tested first, so condition is never given an empty picture, on which At
            // would throw. After a timeout the result may be empty or not satisfy condition, so
            // the caller has to check it.
            return shot.width > 0 && condition(shot);
        },
        timeoutSeconds);
    return shot;
}

bool SendKeys(unsigned long window, const std::string& keys) {
    std::vector<std::string> args{"xdotool", "key", "--window", WindowId(window)};
    // Keys are separated by whitespace: "Right shift+Right" becomes two arguments of a single
    // xdotool call.
    for (const std::string& key : Words(keys)) args.push_back(key);
    return Quietly(args).status == 0;
}

int HoldKey(unsigned long window, const std::string& key, double seconds) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("cannot open the X display");
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key.c_str()));
    // Another client may listen to a window's keys too: the server gives it
    // every press that it gives the program.
    XSelectInput(display, window, KeyPressMask);
    // Xlib buffers requests. The selection must have reached the server before xdotool, on a
    // connection of its own, presses the key, or the first presses would not be counted.
    XSync(display, False);
    Run({"xdotool", "mousemove", "--window", WindowId(window), "10", "10"});
    Run({"xdotool", "keydown", key});
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    Run({"xdotool", "keyup", key});
    // Once the server's keyboard shows the key up, every press of the hold
    // has been sent; the round trip brings them all in.
    const bool released = WaitUntil(
        [&] {
            char keys[32];
            XQueryKeymap(display, keys);
            // The keymap holds one bit per keycode, 256 in 32 bytes: keycode 114 is bit 2 of byte
            // 14.
            return !(keys[code / 8] & (1 << (code % 8)));
        },
        10);
    // False keeps the events that arrive in the queue; True would discard the presses about to be
    // counted.
    XSync(display, False);
    int presses = 0;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // Auto-repeat shows up as further KeyPress events, so each repeat adds one. Other events
        // and other keys are taken off the queue uncounted.
        if (event.type == KeyPress && event.xkey.keycode == code) ++presses;
    }
    XCloseDisplay(display);
    if (!released) throw std::runtime_error("the key " + key + " was never released");
    return presses;
}

// Returns without waiting for the new size to take effect, so a test has to poll for it.
void ResizeWindow(unsigned long window, int width, int height) {
    Run({"xdotool", "windowsize", WindowId(window), std::to_string(width), std::to_string(height)});
}

void CloseThroughWindowSystem(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("cannot open the X display");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events that client selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    // Closing the connection also flushes it, which is what gets the buffered event to the server.
    XCloseDisplay(display);
}
