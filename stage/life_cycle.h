// The player's life cycle: every PlayState but control (dying and
// respawning, the ready drop, the intro scroll, the stage clear, the game
// over, the screen-to-screen scrolls, the doors and the event hold), run as
// step 16 of the stage frame, and the globals of those states.
#pragma once
#include <cstdint>

extern int32_t PlayStateTimer;   // frames of the ready or intro state; -2 / -3 while dropping
extern int32_t DoorCounter;      // frames of a door; 0 none, 50 held, 60..88 closing, -1 finish now
extern int32_t DoorStep;         // shutter picture frame 1..14 of the door being passed
extern uint8_t DoorInView;       // set by the chip drawing while a door cell is on screen
extern uint8_t ShutterActive;    // set by the chip drawing when a vertical door begins
extern uint8_t ShutterDone;      // 1 once the player has passed the vertical door
extern int32_t DropSavedY;       // (int)Y before a ready-drop step
extern int32_t DropReachedAir;   // 1 once the ready drop has passed through free cells
extern uint8_t ReadyPictureShown;  // the stage's own ready picture has been shown
extern float IntroFade;          // opacity of the intro scroll's fade picture

// One frame of the life-cycle state `state` (1, 2, 3, 5, 7..10 and 13 alone;
// 4, 11 and 12 before the player control of the same frame).
void RunPlayStateStep(int32_t state);
