// The options (scene 17): thirteen rows of display, sound, pacing and window
// settings, each change saved at once, and the key configuration screen in
// which the keyboard keys and pad buttons are assigned by pressing them.
#pragma once
#include <cstdint>

// 0 option rows; 1 key configuration opening; 2 key configuration; -1 back
// to the option rows; 10 leaving.
extern int OptionState;
extern int OptionItem;            // cursor row 0..12
extern int OptionRepeat;          // held-key repeat counter
extern int OptionScreenModeWork;  // chosen window mode: 1 window, 0 full screen
extern int HelpScroll;            // help line offset, -640 after each screen switch
extern int OptionKeyWork[12];
extern int OptionPadWork[8];
extern int OptionKeyRow;          // next keyboard row to assign (12 the exit row)
extern int OptionPadRow;          // next pad row to assign (8 the exit row)

// y of option row `row` (its cursor box and values).
int OptionRowY(int row);
// y of volume bar k (0 BGM, 1 SE, 2 voice).
int VolumeBarY(int k);
// The window-size row's step: the new scale for LEFT (-1), RIGHT (+1) or both (0).
int StepWindowScale(int scale, int step);
// Help texts (Shift-JIS) of an option row and of a key configuration line.
const char *GetOptionHelpText(int row);
const char *GetKeyConfigHelpText(int line);
