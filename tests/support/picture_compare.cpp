/*
 * Compares screenshots within a tolerance, cuts regions out of them, and holds named pictures
 * until their keeper is destroyed. Only if the test has failed by then are they written out and
 * listed in one extra failure message.
 */
#include "picture_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

std::string SizeOf(const Screenshot& picture) {
    return std::to_string(picture.width) + "x" + std::to_string(picture.height);
}

// SUITE.TEST of the running test as one file name: a value-parameterised
// test's name holds slashes.
std::string TestFileName() {
    // There is no current test outside a running one, so this must be called while a test runs.
    // "Sizes/Draw.Fits/2" becomes "Sizes-Draw.Fits-2".
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

}  // namespace

bool SamePicture(const Screenshot& a, const Screenshot& b, int tolerance, std::string* difference) {
    if (a.width != b.width || a.height != b.height) {
        if (difference) *difference = "sizes differ: " + SizeOf(a) + " and " + SizeOf(b);
        return false;
    }
    long differing = 0;
    std::string first;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (Near(a.At(x, y), b.At(x, y), tolerance)) continue;
            // The scan goes on after the first mismatch to get the full count, but only that first
            // one is described.
            if (differing++ == 0) {
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Describe(a.At(x, y)) +
                        " and " + Describe(b.At(x, y));
            }
        }
    }
    if (differing > 0 && difference) {
        *difference = std::to_string(differing) + " pixels differ by more than " + std::to_string(tolerance) +
                      "; the first, " + first;
    }
    return differing == 0;
}

Screenshot Cropped(const Screenshot& picture, int left, int top, int width, int height) {
    Screenshot part;
    part.width = width;
    part.height = height;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const Pixel pixel = picture.At(x, y);
            part.rgb.insert(part.rgb.end(),
                            {std::uint8_t(pixel.red), std::uint8_t(pixel.green), std::uint8_t(pixel.blue)});
        }
    return part;
}

void FailurePictures::Keep(const std::string& name, const Screenshot& picture) {
    for (auto& [kept, held] : pictures_) {
        if (kept != name) continue;
        // Until a failure the latest picture replaces the earlier one. A name first seen after the
        // failure is still added below.
        if (!::testing::Test::HasFailure()) held = picture;
        return;
    }
    pictures_.emplace_back(name, picture);
}

// The object must die while its test is still running, as a local or fixture member does, because
// both the failure state and the file name come from the current test.
FailurePictures::~FailurePictures() {
    if (!::testing::Test::HasFailure() || pictures_.empty()) return;
    std::string saved;
    for (const auto& [name, picture] : pictures_) {
        // name becomes part of the file name, so it should hold no slash.
        const std::filesystem::path path =
            std::filesystem::current_path() / ("failed-" + TestFileName() + "-" + name + ".ppm");
        picture.SaveAsPpm(path.string());
        saved += "\n  " + name + ": " + path.string();
    }
    // Reached only when the test has already failed, so it adds information without changing the
    // outcome.
    ADD_FAILURE() << "the pictures it looked at, saved:" << saved;
}
