// Blocking screen transitions over a capture of the screen, cross-fades, and
// the menu shimmer. Each animation frame is a whole nested frame; a result of
// 1 means a nested frame was abandoned (Esc reset, end of replay playback) and
// the caller must return at once.
#pragma once
#include <cstdint>

int ScreenTransition(int kind, int speed);
int CrossFadeGraphics(int kind, int speed, int topPicture, int bottomPicture);
int FadePicture(int mode, int speed, int x1, int y1, int x2, int y2);
int CrossFadeToCurrentScreen(int speed);
uint32_t GetMenuTextColor(int dimmed);
void ResetShimmer();
void StepShimmer(int n);
int LoadTextSheet();
void UnloadTextSheet();
int DrawShimmerBox(int x, int y, int width, int height, int style);
int DrawShimmerTiles(int x, int y, int width, int height, float factor);

extern float ShimmerPhase[4];
extern float ShimmerDirection[4];
extern int TextSheet;
