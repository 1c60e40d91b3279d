/*
 * Draws the bar by rewriting one terminal line from its start: Show stores the phase and percent,
 * Tick refreshes the time, and both go through Draw. Draw also puts the bar in g_drawn, so that
 * ClearProgressBar can reach it from anywhere; Finish, which the destructor calls, takes it out
 * again before the bar is gone.
 */
#include "progress_bar.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 40;
// 68 columns, enough to blank the 64 that Draw fills with a phase of up to 9 characters and up to
// 4 digits of seconds.
constexpr int kLineWidth = 9 + 3 + kWidth + 6 + 10;
ProgressBar* g_drawn = nullptr;  // the bar on the terminal, if any

}  // namespace

ProgressBar::ProgressBar(bool shown) : shown_(shown) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Show(const std::string& phase, double fraction) {
    if (!shown_) return;
    // Not a number (a child's word is not trusted) counts as none done.
    const int percent = !(fraction > 0) ? 0 : fraction >= 1 ? 100 : int(fraction * 100);
    const bool changed = !drawn_ || phase != phase_ || percent != percent_;
    phase_ = phase;
    percent_ = percent;
    Draw(changed);
}

void ProgressBar::Tick() {
    if (shown_ && percent_ >= 0) Draw(false);
}

void ProgressBar::Draw(bool always) {
    const long seconds = long(std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
    if (!always && seconds == drawnSeconds_) return;
    drawnSeconds_ = seconds;
    const int filled = percent_ * kWidth / 100;
    std::fprintf(stderr, "\r%-9s [%s%s] %3d%% %4ld s", phase_.c_str(), std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), percent_, seconds);
    std::fflush(stderr);
    drawn_ = true;
    g_drawn = this;
}

void ProgressBar::Finish() {
    if (!drawn_) return;
    std::fprintf(stderr, "\r%*s\r", kLineWidth, "");
    std::fflush(stderr);
    drawn_ = false;
    // Keeps Tick from bringing the bar back before the next Show.
    percent_ = -1;
    if (g_drawn == this) g_drawn = nullptr;
}

void ClearProgressBar() {
    if (g_drawn) g_drawn->Finish();
}
