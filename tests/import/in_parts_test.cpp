// Work split into parts: every item in exactly one part, in order, and no
// thread started for a single part (a wasm build without threads cannot
// start one).
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "in_parts.h"

namespace {

TEST(InParts, EveryItemIsInExactlyOnePartAndThePartsAreInOrder) {
    for (std::size_t parts = 1; parts <= kMostParts; ++parts) {
        SCOPED_TRACE(parts);
        std::vector<int> seen(1001, 0);
        std::vector<std::size_t> firsts(parts), lasts(parts);
        InGivenParts(seen.size(), parts, [&](std::size_t first, std::size_t last, std::size_t part) {
            firsts[part] = first, lasts[part] = last;
            for (std::size_t i = first; i < last; ++i) ++seen[i];
        });
        EXPECT_EQ(std::vector<int>(seen.size(), 1), seen);
        for (std::size_t part = 0; part + 1 < parts; ++part) EXPECT_EQ(lasts[part], firsts[part + 1]);
    }
}

TEST(InParts, OnePartRunsOnTheCallingThread) {
    std::mutex mutex;
    std::vector<std::thread::id> ran;
    const auto record = [&](std::size_t, std::size_t, std::size_t) {
        const std::lock_guard<std::mutex> lock(mutex);
        ran.push_back(std::this_thread::get_id());
    };
    EXPECT_EQ(InParts(100, 1000, record), 1u);
    InGivenParts(5000, 1, record);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], std::this_thread::get_id());
    EXPECT_EQ(ran[1], std::this_thread::get_id());
}

}  // namespace
