// freeglut's keys as the toolkit's virtual-key codes; part of the freeglut
// backend.
#pragma once

// What a key without a virtual-key code maps to.
constexpr int kNoVirtualKey = 0;

// The code of a character key as GLUT reports it (letters in either case,
// or as control characters with Ctrl held, give the letter's code; but
// Ctrl+H, Ctrl+I, Ctrl+M and Ctrl+[ arrive as Backspace, Tab, Enter and
// Escape, and give those keys' codes), or kNoVirtualKey.
int VirtualKeyFromCharacter(unsigned char character);

// The code of a GLUT special key (GLUT_KEY_*), or kNoVirtualKey.
int VirtualKeyFromSpecial(int glutKey);
