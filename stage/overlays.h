// The stage's full-screen effects drawn between the background layers:
// backdrops, clouds, fog, rain, lightning, fire, ice and water tints, the
// zoom tunnel, darkness, fades, the cover grid with its warning text, the
// countdown window and the score panel. The background passes call it with
// pass -1 (before the far picture), 0, 1, 2 and 3 (the front pass).
#pragma once
#include <cstdint>

#include "frame/raster.h"

extern float TunnelLevel;      // 0..1, the zoom tunnel's fade-in
extern double HeatHazeDrift;   // the heat haze's sideways drift
extern uint8_t HeatHazeCameraRecorded;
extern double HeatHazeCameraX; // the camera x of the previous heat-haze step
extern int HighCloudLastBgy;   // bgy at the last front high-cloud step

void DrawStageOverlays(int pass, int bgx, int bgy, int dx, int dy, WaveParams *waveCurrent,
                       WaveParams *waveNeighbour);
void DrawRain(int front, int bgx, int bgy);
void DrawCloudBands(int bottom, int neighbour, int bgx, int bgy);
void DrawLightningWindow(int index, float parallax, int bgx, int bgy);
