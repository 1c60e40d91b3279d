// Windows virtual-key codes, the key codes of the toolkit's interface.
#pragma once

constexpr int kKeyEscape = 27;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;

constexpr int kNoVirtualKey = 0;

// The code of a character key as GLUT reports it (letters in either case, or
// as control characters with Ctrl held, give the letter's code), or
// kNoVirtualKey.
int VirtualKeyFromCharacter(unsigned char character);

// The code of a GLUT special key (GLUT_KEY_*), or kNoVirtualKey.
int VirtualKeyFromSpecial(int glutKey);
