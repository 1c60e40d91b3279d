// The view rotation keys' arithmetic, through the real handlers (each of
// which draws a frame, so they run in a real window).
#include <gtest/gtest.h>

#include <string>

#include "globals.h"
#include "test_window.h"
#include "view_keys.h"
#include "window_program.h"

namespace {

class ViewKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no X display";
        OpenTestWindowOnce("View keys test");
    }
};

// L, R, U, D: the arrow keys' handlers, pressed in order.
void Press(const std::string& keys) {
    for (char key : keys) {
        switch (key) {
            case 'L': RotateLeft(); break;
            case 'R': RotateRight(); break;
            case 'U': RotateUp(); break;
            case 'D': RotateDown(); break;
        }
    }
}

TEST_F(ViewKeysTest, StepsOfTenWrapWithBothZeroAndThreeSixtyOccurring) {
    const struct {
        float startY, startX;
        std::string keys;
        float endY, endX;
    } cases[] = {
        {0, 0, "L", 350, 0},
        {0, 0, "U", 0, 350},
        {350, 0, "R", 360, 0},
        {350, 0, "RR", 10, 0},
        {10, 0, "L", 0, 0},
        {10, 0, "LL", 350, 0},
        {360, 0, "L", 350, 0},
        {0, 0, std::string(36, 'R'), 360, 0},
        {0, 0, std::string(36, 'L'), 0, 0},
        {0, 0, std::string(36, 'D'), 0, 360},
        {0, 0, "LR", 360, 0},
        {360, 0, "RL", 0, 0},
        {0, 350, "DD", 0, 10},
        {0, 10, "UU", 0, 350},
        {20, 30, "LURD", 20, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("from (" + std::to_string(c.startY) + ", " + std::to_string(c.startX) + ") " + c.keys);
        g_rotationY = c.startY;
        g_rotationX = c.startX;
        Press(c.keys);
        EXPECT_EQ(g_rotationY, c.endY);
        EXPECT_EQ(g_rotationX, c.endX);
    }
}

// Every reachable angle is a whole multiple of 10 in [0, 360], exactly.
TEST_F(ViewKeysTest, LongWalksStayOnExactMultiplesOfTen) {
    g_rotationY = 0;
    g_rotationX = 0;
    const std::string walk = "RRRLLLLLUUUUDDDDDDDRLRLRLUDLLLL";
    for (int round = 0; round < 40; ++round) {
        Press(walk);
        for (float angle : {g_rotationY, g_rotationX}) {
            EXPECT_GE(angle, 0.0f);
            EXPECT_LE(angle, 360.0f);
            EXPECT_EQ(angle, 10.0f * float(int(angle / 10.0f))) << angle;
        }
    }
}

}  // namespace
