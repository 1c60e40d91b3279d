// A progress bar on standard error, for work that takes long on large models.
#pragma once

#include <string>

class ProgressBar {
public:
    // Draws nothing unless shown is true (msh passes whether standard error
    // is a terminal).
    ProgressBar(std::string label, bool shown);
    ~ProgressBar();  // clears the bar if it is still drawn
    // fraction in [0, 1]; redrawn only when the whole percent changes.
    void Show(double fraction);
    // Clears the bar, leaving the line free for what follows.
    void Finish();

private:
    std::string label_;
    bool shown_;
    int drawnPercent_ = -1;
};
