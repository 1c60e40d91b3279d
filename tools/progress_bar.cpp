/*
 * Draws a text bar on standard error by rewriting one terminal line; drawnPercent_ holds the
 * percent last drawn, or -1 for none, so a second Finish does nothing.
 */
#include "progress_bar.h"

#include <cstdio>

namespace {
constexpr int kWidth = 40;
}  // namespace

ProgressBar::ProgressBar(std::string label, bool shown) : label_(std::move(label)), shown_(shown) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Show(double fraction) {
    if (!shown_) return;
    const int percent = fraction <= 0 ? 0 : fraction >= 1 ? 100 : int(fraction * 100);
    if (percent == drawnPercent_) return;
    drawnPercent_ = percent;
    // Rounds down: 37 percent gives 1480 / 100 = 14 marks and 26 spaces.
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r%-9s [%s%s] %3d%%", label_.c_str(), std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), percent);
    std::fflush(stderr);
}

void ProgressBar::Finish() {
    if (!shown_ || drawnPercent_ < 0) return;
    std::fprintf(stderr, "\r%*s\r", int(label_.size()) + kWidth + 8, "");
    std::fflush(stderr);
    drawnPercent_ = -1;
}
