// State of the in-run menus and the scenes that end a stage: the weapon
// menu, the pause menu, the weapon get, the game over and the password
// entry and display.
#pragma once
#include <cstdint>

// ---- weapon menu ----------------------------------------------------------------
extern int MenuRepeatCounter;
int MoveWeaponCursorUp(int cursor);
int MoveWeaponCursorDown(int cursor);
int MoveWeaponCursorSideways(int cursor);

// ---- pause menu -----------------------------------------------------------------
extern int PauseMenuState;       // 0 menu, 1 quit confirmation, 2 closing
extern int PauseCursor;          // 0 resume, 1 quit
extern int PauseBlurSteps;
extern int PauseBlurCounter;
extern int PauseTextFade;        // 0..8
extern int PauseConfirmCursor;   // 0 yes, 1 no
// The five stretched, tinted layers of the captured frame.
void DrawPauseBlur(float alphaFactor);
// One menu-state frame's drawing (the blur, the cursor box and the labels).
void DrawPauseMenuFrame();

// ---- weapon get -----------------------------------------------------------------
extern int GetWeapon;
extern int GetFrame;
extern uint8_t GetSecondPass;
extern int GetTypedCount;
extern char GetNameText[50];
extern int GetShotFrames[5];
extern int WeaponNameVoices[12];  // the weapon-name voices; -1 plays nothing

// ---- password entry, game over, password display --------------------------------
extern int PasswordCursor;       // 0..35 a cell, 36..41 the exit button
extern int PasswordRepeatCounter;
extern int PasswordErrorSound;   // the refused password's sound
extern int GameOverState;        // 0 picture, 1 password build-up, 2 menu, 3 quit confirmation
extern int GameOverCounter;
extern int GameOverCursor;       // 0 stage select, 1 retry, 2 quit
extern int PasswordShowCursor;   // 0 continue, 1 quit
extern int PasswordShowConfirming;
extern int ConfirmCursor;        // 0 yes, 1 no
