// Pictures compared pixel by pixel, and kept for a test that fails, for
// tests that look at what a program drew.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "window_program.h"

// True when a and b have the same size and every channel of every pixel
// differs by at most tolerance. Otherwise false, and when difference is not
// null it says how: the two sizes, or how many pixels differ and the first
// (top to bottom, left to right) with both its colours.
bool SamePicture(const Screenshot& a, const Screenshot& b, int tolerance, std::string* difference);

// The width x height pixels of picture whose top-left one is (left, top);
// throws std::out_of_range when they reach outside it.
Screenshot Cropped(const Screenshot& picture, int left, int top, int width, int height);

// The pictures that the running test looks at, each under a name, saved if
// it fails: at its end each goes to failed-SUITE.TEST-NAME.ppm in the folder
// the test runs in (CTest's: the test's folder under BUILD/tests), and one more failure message
// names the files.
class FailurePictures {
public:
    FailurePictures() = default;
    ~FailurePictures();
    FailurePictures(const FailurePictures&) = delete;
    FailurePictures& operator=(const FailurePictures&) = delete;

    // Holds picture as the one of that name. Once the test has failed, a
    // name's picture stays the one it failed on.
    void Keep(const std::string& name, const Screenshot& picture);

private:
    std::vector<std::pair<std::string, Screenshot>> pictures_;
};
