// The character in play: 0 the normal character, 1 the second character
// (pictures with the suffix "_g"), 2 the extra character. Only a character
// switch changes it.
#pragma once

extern int CharacterMode;
int SwitchCharacterMode(int newMode, int currentMode);
