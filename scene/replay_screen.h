// The replay screen (scene 16). After a recorded run it is the save screen:
// fifteen slots, a question before a used slot is overwritten, an
// eight-character name and the save. Otherwise it lists every saved replay
// page by page, shows the stage splits of the chosen one and plays it back
// from the chosen stage.
#pragma once
#include <cstdint>

#include "platform/system.h"

// 0 list; 1 leaving; 2 start playback; 3 stage view opening; 4 stage
// choice; 10 name entry; 1000 overwrite question; 10000 saving.
extern int ReplayScreenStep;
extern int SavedReplayPage, SavedReplayRow;  // where the list was left
extern int ReplayRepeat;                     // held-key repeat counter
extern int OverwriteCursor;                  // 0 yes, 1 no, 10 confirmed
extern int ReplayStageCursor;                // chosen stage block
extern int ReplayStageTop;                   // first split line shown
extern int ReplayStageScroll;                // split list offset in pixels
extern int NameEntryCursor;                  // grid cell 0..83
extern int NameEntryPosition;                // 0..7
extern uint8_t NameEntryFull;                // the eighth character is typed
extern float ReplayListBrightness;           // 0.5..1.0
extern float ReplayViewAlpha;                // 0..2
extern int ReplayWindowPicture, ReplayBlackPicture;
extern int ReplayErrorSound;

// The local date and time the save takes (the platform's clock; tests put
// a fixed one here).
extern void (*ReadLocalDateTime)(LocalDateTime *out);

// The character of a name-entry cell (' ' for a blank or any other cell).
char GetNameEntryChar(int cell);
// The cell a direction (0 left, 1 right, 2 up, 3 down) moves the cursor to.
int MoveNameEntryCursor(int cell, int direction);
// The list move of the load mode: the new page and row for a step of delta
// rows from row on page (repeat of a held UP or LEFT counts as upward).
void MoveLoadListCursor(int delta, bool upward, int *page, int *row);
// The last page of the load list (0 with no replays).
int LastReplayPage();
