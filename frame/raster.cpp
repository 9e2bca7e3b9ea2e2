// Raster effects built from strips of DrawGraphicRect.
#include "frame/raster.h"

#include <cmath>
#include <cstdlib>

#include "enemy/enemy_slot.h"
#include "frame/draw.h"
#include "platform/system.h"
#include "stage/stage_frame.h"

float StretchWavePhase = 0.0f;
DriftBand DriftBands[4] = {{0, 0, 0.0f, 0, 0}, {240, 0, 0.0f, 0, 0}, {480, 0, 0.0f, 0, 0}, {720, 0, 0.0f, 0, 0}};
uint8_t DriftOffsetsDrawn = 0;
uint8_t DriftRatesDrawn = 0;

static const double Pi = 3.14159265358979323846;

// The runtime generator's value reduced by n, as a signed remainder.
static int RandMod(int n) { return RuntimeRand() % n; }

// True only while the world is stopped and GamePhase is at most 0; then the wave phase does not
// advance.
static int WorldIsStopped() { return WorldStopFlag != 0 && GamePhase <= 0; }

int DrawWaveGraphic(int x, int y, int image, int sx1, int sy1, int sx2, int sy2, int transparent, int mirror,
                    int verticalFlip, WaveParams *wave) {
  // Null or disabled params draw the rectangle in one call and leave the phase untouched.
  if (wave == nullptr || wave->Enabled == 0) {
    return DrawGraphicRect(x, y, image, sx1, sy1, sx2, sy2, transparent, mirror, verticalFlip);
  }
  int a = wave->BaseAmplitude;
  int v = wave->ExtraAmplitude;
  // FirstRow and LastRow are source rows; -1 means the source rectangle's own edge.
  int lo = wave->FirstRow == -1 ? sy1 : wave->FirstRow;
  int hi = wave->LastRow == -1 ? sy2 : wave->LastRow;
  int reversed = 0;
  // The ramp below is flipped with the swap, so the extra amplitude is full at LastRow and zero at
  // FirstRow in either order.
  if (hi < lo) {
    int t = lo;
    lo = hi;
    hi = t;
    reversed = 1;
  }
  // Rows outside the band are shifted left by a + v, the strips' zero point, so the picture does
  // not jump at the band edges.
  if (lo > sy1) DrawGraphicRect(x - v - a, y, image, sx1, sy1, sx2, lo, transparent, mirror, verticalFlip);
  int sign = 1;
  int strip = wave->StripHeight > 0 ? wave->StripHeight : 1;
  for (int t = lo; t < hi; t += strip) {
    double w = 0.0;
    if (v > 0) w = reversed ? (double)(hi - t) / (hi - lo) : (double)(t - lo) / (hi - lo);
    // k is in degrees. For example, Frequency 2, Phase 30 and row 10 give k 50; with amplitude 8
    // the offset is (int)(0.64 × 8) = 5.
    int k = (int)(t * wave->Frequency + wave->Phase);
    int amplitude = (int)(v * w + a);
    int offset = (int)(std::cos(k * 2.0 * Pi / 360.0) * amplitude);
    DrawGraphicRect(x + sign * offset - a - v, y + t - sy1, image, sx1, t, sx2, t + strip, transparent, mirror,
                    verticalFlip);
    // Alternate 1 swings neighbouring strips opposite ways.
    if (wave->Alternate == 1) sign = -sign;
  }
  if (sy2 > hi) DrawGraphicRect(x - v - a, y + hi - sy1, image, sx1, hi, sx2, sy2, transparent, mirror, verticalFlip);
  if (!WorldIsStopped()) {
    // The phase advances by Speed × 0.016 each call and wraps once past 360.
    wave->Phase += wave->Speed * 0.016;
    if (wave->Phase >= 360.0f) wave->Phase -= 360.0f;
  }
  return 0;
}

int DrawJitterGraphic(int x, int y, int amplitude, int image, int sx1, int sy1, int sx2, int sy2, int transparent,
                      int mirror, int verticalFlip) {
  if (amplitude <= 0) return DrawGraphicRect(x, y, image, sx1, sy1, sx2, sy2, transparent, mirror, verticalFlip);
  for (int i = sy1; i < sy2; i++) {
    // With amplitude 3 the offset is RandMod(6) - 3, so -3..2 for a nonnegative rand value; each
    // source row draws its own.
    int offset = RandMod(2 * amplitude) - amplitude;
    DrawGraphicRect(x + offset, y + i - sy1, image, sx1, i, sx2, i + 1, transparent, mirror, verticalFlip);
  }
  return 0;
}

int DrawSkippedLines(int x, int y, int step, int image, int sx1, int sy1, int sx2, int sy2, int transparent,
                     int mirror, int verticalFlip) {
  if (step > 0) {
    // Row sy1 itself is never drawn: step 2 draws sy1+2, sy1+4, … and leaves gaps.
    for (int row = sy1 + step; row < sy2; row += step) {
      DrawGraphicRect(x, y + row - sy1, image, sx1, row, sx2, row + 1, transparent, mirror, verticalFlip);
    }
  } else if (step < 0) {
    int r = sy1;
    for (;;) {
      // Each next row lies 1 to -step rows further on, so the gaps vary.
      r = r + RandMod(-step) + 1;
      if (r >= sy2) break;
      DrawGraphicRect(x, y + r - sy1, image, sx1, r, sx2, r + 1, transparent, mirror, verticalFlip);
    }
  }
  return 0;
}

int DrawStretchWave(int x, int y, int direction, float speed, int image, int sx1, int sy1, int sx2, int sy2) {
  int n = sy2 - sy1;
  if (n <= 0) return 0;
  int h = n / 2;
  int g = 0;
  for (int i = 0; i < n; i++) {
    double divisor = n - 1 > 0 ? (double)(n - 1) : 1.0;
    // A source row is drawn only when its target m reaches past the last drawn row g. It is
    // stretched to cover g..m, so the screen fills top-down without overlap, and rows that target
    // above g are dropped.
    int m = (int)(h + std::cos((i + StretchWavePhase) * 2.0 * Pi / divisor) * h);
    if (g <= m) {
      DrawGraphicRectFlipped(x, y + g, image, sx1, i, sx2, i + 2, sx2 - sx1, m - g + 1, 1, 0, 0, 0);
      g = m + 1;
    }
  }
  // StretchWavePhase is shared by every call; it moves by speed × 0.016, up or down by direction,
  // and is wrapped back into 0..n.
  double step = speed * 0.016;
  if (direction != 0) {
    StretchWavePhase += step;
    if (StretchWavePhase >= (float)n) StretchWavePhase -= (float)n;
  } else {
    StretchWavePhase -= step;
    if (StretchWavePhase < 0.0f) StretchWavePhase += (float)n;
  }
  return 0;
}

static void ReseedBand(DriftBand *band, int width) {
  // Offset 0..width-1 and rate 4..7 for a nonnegative rand value, the same ranges as the first
  // draw.
  band->Offset = RandMod(width);
  band->GrowthRate = RandMod(4) + 4;
}

int DrawDriftingBands(int x, int y, float riseSpeed, float alphaFactor, int image, int sx1, int sy1, int sx2,
                      int sy2, int width, int baseOffset, int scroll) {
  // These are drawn once, on the first call; clearing a flag redraws that value for all four bands
  // on the next call.
  if (!DriftOffsetsDrawn) {
    for (int b = 0; b < 4; b++) DriftBands[b].Offset = RandMod(width);
    DriftOffsetsDrawn = 1;
  }
  if (!DriftRatesDrawn) {
    for (int b = 0; b < 4; b++) DriftBands[b].GrowthRate = RandMod(4) + 4;
    DriftRatesDrawn = 1;
  }
  SetDrawFilter(2);
  for (int b = 0; b < 4; b++) {
    DriftBand *band = &DriftBands[b];
    if (!WorldStopFlag) {
      // A band stays opaque until it has risen 460, then loses 0.04 alpha per frame while the
      // world runs.
      band->Alpha = band->Rise < 460 ? 1.0f : (float)(band->Alpha - 0.04);
      band->Growth += band->GrowthRate;
    }
    SetBlend(2, band->Alpha * alphaFactor);
    int w = width + band->Growth;
    double ratio = (double)w / width;
    // The stretched band is drawn in two pieces so its texture wraps. For example, with width 100,
    // Growth 0, scroll + Offset 130 and source columns 0..100, u is 30 and split is 70: source
    // 70..100 fills the first 30 pixels and 0..70 the rest.
    int u = (int)(((scroll + band->Offset) % width) * ratio + 0.5);
    int split = sx2 - (int)(u / ((double)w / (sx2 - sx1)) + 0.5);
    // The band's bottom stays at y + baseOffset while its top climbs with Rise; x - Growth/2 keeps
    // the widening centred.
    int top = y + baseOffset - band->Rise - 2;
    DrawGraphicRectFlipped(x - band->Growth / 2, top, image, split, sy1, sx2, sy2, u, band->Rise + 2, 1, 0, 0, 0);
    DrawGraphicRectFlipped(x + u - band->Growth / 2, top, image, sx1, sy1, split, sy2, w - u, band->Rise + 2, 1, 0, 0,
                           0);
    if (!WorldStopFlag) {
      band->Rise = (int)(band->Rise + riseSpeed);
      // The band then restarts at zero height with a fresh offset and rate; the starting Rise
      // values 0, 240, 480 and 720 stagger the four bands.
      if (960 - band->Rise < y + 1) {
        band->Rise = 0;
        band->Growth = 0;
        ReseedBand(band, width);
      }
    }
  }
  ResetBlend();
  SetDrawFilter(1);
  return 0;
}
