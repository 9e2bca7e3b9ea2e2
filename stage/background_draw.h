// The background passes of the play screen: the far, middle, special and
// front pictures with parallax and wrap (both screens during a screen
// scroll), the object layers and the map chips behind the player.
#pragma once
#include <cstdint>

#include "frame/raster.h"

// The wave records of the current screen's and the neighbour screen's
// pictures; their phases run on from frame to frame.
extern WaveParams WaveCurrent, WaveNeighbour;
extern float FireLight;
// Stage 3's start-of-screen flag: 1 keeps the far layer at parallax 1.
extern uint8_t StageStartScreenFlag;

// pass 0: the back pass; any other value: the front pass. dx, dy shake the
// chips and the object layers (not the pictures).
void DrawBackground(int pass, int dx, int dy);
void DrawWrappedPicture(int graphic, int picture, int sx, int sy, float parallax, int width, int transparent,
                        WaveParams *wave);
int AnimatedBackgroundFrame(int picture, int graphic);
// The far picture's vertical offset during a vertical scroll (up 1: bgy runs
// from 0 to 512; up 0, down: from 0 to -512): it moves from this screen's
// offset to the neighbour's in proportion to the scroll, by the step
// 512 / difference (a zero difference counts as 1, and so does a zero step,
// a difference above 512). The quotients truncate towards zero. The high
// clouds behind the map follow it.
int ScrollingFarOffset(int up, int bgy);
void StepFireLight(double step);
void ApplyFireLight(int layer, int role, int picture);
void EndFireLight(int layer, int role, int picture);
