// The play screen in front of the back background pass: gauges, the object
// tables by draw layer, the player, the front chips and picture, the boss
// pinch, the talk window, the "ready" banner, the screen flash, the fade
// overlay and the stage-run fades.
#pragma once
#include <cstdint>

#include "frame/raster.h"

// The "ready" banner (the life cycle loads the picture and starts the counter).
extern int ReadyPicture;
extern int ReadyPictureWidth, ReadyPictureHeight;
extern float ReadyFadeLevel;
extern WaveParams ReadyWave;
// The boss's own voices stay muted until the pinch voice has played out.


// 0 normally; 1 when a stage-run fade was abandoned (return at once).
int DrawGameScreen(int dx, int dy);
// The boss pinch: once per fight, when the boss's hit points reach its pinch level.
void RunBossPinch();
// The handle variable of pinch voice `choice` of a boss type in its voice
// set; null when the type has none (or not that many).
int *PinchVoiceVariable(int typeId, int choice);
void DrawReadyBanner();
int IsBlinkFrame();
