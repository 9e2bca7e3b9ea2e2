// The character in play: 0 the normal character, 1 the second character
// (pictures with the suffix "_g"), 2 the extra character. Only a character
// switch changes it; the switch also swaps the character's resident
// pictures, sounds and voices in place and sets the character constants.
#pragma once

extern int CharacterMode;

// Character constants (the values of modes 0 and 2 at start-up).
extern int BaseMoveSpeed;       // 6; 7 for the second character
extern int SlideLength;         // frames of a slide: 21; 31
extern int SlideTimerCutA, SlideTimerCutB, SlideTimerCutC;  // 3, 2, 5; 3, 2, 3
extern int PoseDropOffset;      // pixels some poses are drawn lower: 4; 8
extern int EnemyDropPercent;    // item-drop percent of ordinary enemies: 25; 15
extern int DropThresholds[4];   // percent steps of the drop kinds 100, 110, 120, 130

// The second character's own resident pictures and sound effects.
extern int GfxDudiri, GfxGslash, GfxChargeSlash, GfxGdirt;
extern int GfxGw[6];            // shot/gw00 .. gw05
extern int SoundSwing, SoundSwingCharge, SoundSwingChargeS, SoundDash, SoundGjump;
// The extra character's own resident pictures.
extern int GfxPlayerRedided, GfxExtraWeaponGauge;

// Switches to newMode from currentMode (callers pass CharacterMode): -1 when
// they are equal (nothing is done), otherwise the new CharacterMode.
int SwitchCharacterMode(int newMode, int currentMode);
// Sets the character constants (and the player's speeds) of a mode: the
// values of modes 0 and 2 are the program's start values.
void SetCharacterConstants(int mode);
