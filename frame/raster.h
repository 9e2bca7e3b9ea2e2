// Raster effects: pictures drawn as many thin strips (waves, jitter, dropped
// lines, a folding stretch, drifting light bands). Their pictures go through
// the drawing wrappers, so nothing shows on a skipped frame, but their phases
// and their runtime-rand draws happen on every call, drawn or not.
#pragma once
#include <cstdint>

struct WaveParams {
  uint8_t Enabled;
  int BaseAmplitude;
  int ExtraAmplitude;
  float Frequency;
  int StripHeight;
  float Speed;
  int FirstRow;
  int LastRow;
  int Alternate;
  float Phase;
};

struct DriftBand {
  int Rise;
  int Growth;
  float Alpha;
  int GrowthRate;
  int Offset;
};

extern float StretchWavePhase;
extern DriftBand DriftBands[4];
extern uint8_t DriftOffsetsDrawn;
extern uint8_t DriftRatesDrawn;

int DrawWaveGraphic(int x, int y, int image, int sx1, int sy1, int sx2, int sy2, int transparent, int mirror,
                    int verticalFlip, WaveParams *wave);
int DrawJitterGraphic(int x, int y, int amplitude, int image, int sx1, int sy1, int sx2, int sy2, int transparent,
                      int mirror, int verticalFlip);
int DrawSkippedLines(int x, int y, int step, int image, int sx1, int sy1, int sx2, int sy2, int transparent,
                     int mirror, int verticalFlip);
int DrawStretchWave(int x, int y, int direction, float speed, int image, int sx1, int sy1, int sx2, int sy2);
int DrawDriftingBands(int x, int y, float riseSpeed, float alphaFactor, int image, int sx1, int sy1, int sx2,
                      int sy2, int width, int baseOffset, int scroll);
