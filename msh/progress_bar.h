// A progress bar on standard error, for work that takes long on large models.
// It names its phase and shows the seconds passed, so that a phase that
// reports no fraction for a while still shows that msh is working.
#pragma once

#include <chrono>
#include <string>


class ProgressBar {
public:
    // Draws nothing unless shown is true (msh passes whether standard error
    // is a terminal).
    explicit ProgressBar(bool shown);
    ~ProgressBar();  // clears the bar if it is still drawn
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    // fraction in [0, 1] of the named phase (reading, normals, writing,
    // drawing); redrawn when the whole percent, the phase or the second
    // changes.
    void Show(const std::string& phase, double fraction);
    // Redraws the time passed in the current phase, if one is shown.
    void Tick();
    // Clears the bar, leaving the line free for what follows.
    void Finish();

private:
    void Draw(bool always);

    bool shown_;
    bool drawn_ = false;
    std::string phase_;
    int percent_ = -1;
    long drawnSeconds_ = -1;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Clears whichever bar is drawn, so that a message starts on a line of its own.
void ClearProgressBar();
