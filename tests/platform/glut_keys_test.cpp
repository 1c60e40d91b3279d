// freeglut's keys as Windows virtual-key codes, inside the freeglut backend.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include "glut_keys.h"
#include "toolkit.h"

namespace {

// Ctrl with a letter arrives as a control code, 1 for A up to 26 for Z, and has to map back to the
// letter. Code 13 is both Enter and Ctrl+M; it is expected to stay 13.
TEST(VirtualKeys, CharactersIgnoreShiftAndCtrl) {
    const struct {
        unsigned char character;
        int code;
    } cases[] = {
        {'a', 'A'}, {'A', 'A'}, {1, 'A'}, {'z', 'Z'}, {26, 'Z'}, {'0', '0'}, {'9', '9'},
        {27, kKeyEscape}, {13, 13}, {' ', 32}, {'!', kNoVirtualKey}, {200, kNoVirtualKey},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromCharacter(c.character), c.code) << int(c.character);
}

// Left Shift and right Ctrl are expected as the codes that name no side, 16 and 17.
TEST(VirtualKeys, SpecialKeys) {
    const struct {
        int glutKey;
        int code;
    } cases[] = {
        {GLUT_KEY_LEFT, 37}, {GLUT_KEY_UP, 38}, {GLUT_KEY_RIGHT, 39}, {GLUT_KEY_DOWN, 40},
        {GLUT_KEY_F1, 112}, {GLUT_KEY_F12, 123}, {GLUT_KEY_SHIFT_L, 16}, {GLUT_KEY_CTRL_R, 17},
        {GLUT_KEY_HOME, 36},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromSpecial(c.glutKey), c.code) << c.glutKey;
}

}  // namespace
