/*
 * Turns the keys GLUT reports, characters in one function and special keys in the other, into
 * virtual-key codes by range arithmetic and fixed cases, keeping no state.
 */
#include "glut_keys.h"

#include <GL/freeglut.h>

#include "toolkit.h"

int VirtualKeyFromCharacter(unsigned char character) {
    if (character >= 'a' && character <= 'z') return character - 'a' + 'A';
    if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9'))
        return character;
    switch (character) {
        case 8: return 8;     // Backspace
        case 9: return 9;     // Tab
        case 13: return 13;   // Enter
        case 27: return kKeyEscape;
        case 32: return 32;   // Space
        case 127: return 46;  // Delete
        default: break;
    }
    if (character >= 1 && character <= 26) return character - 1 + 'A';  // Ctrl+letter
    return kNoVirtualKey;
}

int VirtualKeyFromSpecial(int glutKey) {
    // F1 to F12 are consecutive in GLUT: F5 gives 112 + 4 = 116.
    if (glutKey >= GLUT_KEY_F1 && glutKey <= GLUT_KEY_F12) return 112 + (glutKey - GLUT_KEY_F1);
    switch (glutKey) {
        case GLUT_KEY_LEFT: return kKeyLeft;
        case GLUT_KEY_UP: return kKeyUp;
        case GLUT_KEY_RIGHT: return kKeyRight;
        case GLUT_KEY_DOWN: return kKeyDown;
        case GLUT_KEY_PAGE_UP: return 33;
        case GLUT_KEY_PAGE_DOWN: return 34;
        case GLUT_KEY_END: return 35;
        case GLUT_KEY_HOME: return 36;
        case GLUT_KEY_INSERT: return 45;
        case GLUT_KEY_SHIFT_L:
        case GLUT_KEY_SHIFT_R: return 16;
        case GLUT_KEY_CTRL_L:
        case GLUT_KEY_CTRL_R: return 17;
        case GLUT_KEY_ALT_L:
        case GLUT_KEY_ALT_R: return 18;
        default: return kNoVirtualKey;
    }
}
