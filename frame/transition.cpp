// Blocking screen transitions, cross-fades and the menu shimmer.
#include "frame/transition.h"

#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/raster.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/graphics.h"

// The four shimmer layers start at different phases and directions so their brightness never moves
// in step; ResetShimmer restores exactly these values.
float ShimmerPhase[4] = {0.0f, 0.5f, 0.5f, 1.0f};
float ShimmerDirection[4] = {1.0f, 1.0f, -1.0f, -1.0f};
int TextSheet = -1;

// ---- helpers ------------------------------------------------------------

static void DrawCapture() { DrawGraphicRect(0, 0, ScreenCapture, 0, 0, 640, 480, 0, 0, 0); }

static void DrawWhole(int image, int transparent) {
  int w = 0, h = 0;
  // When GetImageSize reports non-zero, nothing is drawn.
  if (GetImageSize(image, &w, &h) != 0) return;
  DrawGraphicRect(0, 0, image, 0, 0, w, h, transparent, 0, 0);
}

// ClearScreen, one more nested frame, and its result.
static int ClearedEnd() {
  ClearScreen();
  return RunNestedFrame();
}

// The whole capture drawn once more, no further frame.
static int PictureEnd() {
  DrawCapture();
  return 0;
}

// The staff roll, the castle collapse and the epilogue let Cancel hurry a fade.
static double CancelSpeedUp() {
  // This applies only in scenes 11, 20 and 21, and only while Cancel is held this frame. Each
  // frame then adds 0.16, so speed 2 moves 0.18 instead of 0.02.
  if (CurrentScene != 11 && CurrentScene != 20 && CurrentScene != 21) return 0.0;
  return FrameButtons[ButtonCancel] != 0 ? 0.16 : 0.0;
}

// ---- the kinds ----------------------------------------------------------

// Kinds 0, 1 and 30: the capture at a grey brightness of 1 - f (out) or f (in).
static int RunFade(int speed, int fadeIn, int cancelHurries) {
  // Speed is in hundredths per frame: speed 5 steps f by 0.05, about 21 frames from 0 to 1.
  float step = (float)(speed * 0.01);
  for (float f = 0.0f; f <= 1.0f;) {
    BeginFrame();
    SetGreyBrightness(fadeIn ? f : 1.0f - f);
    DrawCapture();
    if (RunNestedFrame() == 1) {
      ResetBrightness();
      return 1;
    }
    f += step;
    if (cancelHurries) f += CancelSpeedUp();
  }
  ResetBrightness();
  // A fade-out ends on a cleared screen in one more frame. A fade-in draws the capture into a
  // fresh frame that is left for the caller to run.
  if (!fadeIn) return ClearedEnd();
  BeginFrame();
  return PictureEnd();
}

static int RunJitter(int speed, int jitterIn) {
  if (!jitterIn) {
    // s sets both the darkening and the jitter strength. Speed 100 gives ten frames, s from 0 to
    // 900, with brightness falling from 1 to about 0.1. A speed of zero or less shows a single
    // frame.
    for (int s = 0; s < 1000; s += speed) {
      BeginFrame();
      SetGreyBrightness(1.0f - s / 999.0f);
      DrawJitterGraphic(0, 0, s, ScreenCapture, 0, 0, 640, 480, 0, 0, 0);
      if (RunNestedFrame() == 1) {
        ResetBrightness();
        return 1;
      }
      if (speed <= 0) break;
    }
    ResetBrightness();
    return ClearedEnd();
  }
  for (int c = 999, s = 0; c >= 0; c -= speed, s += speed) {
    BeginFrame();
    SetGreyBrightness(s / 999.0f);
    DrawJitterGraphic(0, 0, c, ScreenCapture, 0, 0, 640, 480, 0, 0, 0);
    if (RunNestedFrame() == 1) {
      ResetBrightness();
      return 1;
    }
    if (speed <= 0) break;
  }
  ResetBrightness();
  return PictureEnd();
}

static int RunLines(int speed, int linesIn) {
  if (!linesIn) {
    // On the way out, c runs 0, -speed, … until it passes -399. On the way in, the value passed is
    // c - 1000, from -1000 up to about -601.
    for (int c = 0; c > -400; c -= speed) {
      BeginFrame();
      DrawSkippedLines(0, 0, c, ScreenCapture, 0, 0, 640, 480, 0, 0, 0);
      if (RunNestedFrame() == 1) return 1;
      if (speed <= 0) break;
    }
    return ClearedEnd();
  }
  for (int c = 0; c < 400; c += speed) {
    BeginFrame();
    DrawSkippedLines(0, 0, c - 1000, ScreenCapture, 0, 0, 640, 480, 0, 0, 0);
    if (RunNestedFrame() == 1) return 1;
    if (speed <= 0) break;
  }
  return PictureEnd();
}

static int RunShrinkOrGrow(int speed, int grow) {
  // dx and dy grow 4:3, like the 640x480 screen, so the rectangle keeps its shape. Speed 10 gives
  // eight frames, dx from 0 to 280.
  for (int k = 0; 4 * k * speed < 320; k++) {
    BeginFrame();
    int dx = 4 * k * speed, dy = 3 * k * speed;
    if (!grow) {
      // Shrink draws the capture from (dx, dy) to (640 - dx, 480 - dy) in place. Grow draws the
      // rectangle around (320, 240) and skips k 0, whose rectangle is empty.
      DrawGraphicRect(dx, dy, ScreenCapture, dx, dy, 640 - dx, 480 - dy, 0, 0, 0);
    } else if (k > 0) {
      DrawGraphicRect(320 - dx, 240 - dy, ScreenCapture, 320 - dx, 240 - dy, 320 + dx, 240 + dy, 0, 0, 0);
    }
    if (RunNestedFrame() == 1) return 1;
    if (speed <= 0) break;
  }
  return grow ? PictureEnd() : ClearedEnd();
}

static int RunBands(int speed) {
  // x falls from 640 by speed. The rows to 185 and from 300 draw capture columns x..640 at the
  // left edge, while the middle band draws columns 0..640 - x starting at x, so the bands enter
  // from opposite sides. No final frame follows.
  for (int k = 0; 640 - k * speed > 0; k++) {
    int x = 640 - k * speed;
    BeginFrame();
    DrawGraphicRect(0, 0, ScreenCapture, x, 0, 640, 185, 1, 0, 0);
    DrawGraphicRect(x, 186, ScreenCapture, 0, 186, 640 - x, 299, 1, 0, 0);
    DrawGraphicRect(0, 300, ScreenCapture, x, 300, 640, 480, 1, 0, 0);
    if (RunNestedFrame() == 1) return 1;
    if (speed <= 0) break;
  }
  return 0;
}

static void DrawWhiteOver(float alpha) {
  SetBlend(1, alpha);
  DrawGraphicFlipped(0, 0, GfxWhite, 640, 480, 0, 0, 0);
  ResetBlend();
}

static int RunWhite(int speed, int fromWhite) {
  float step = (float)(speed * 0.01);
  for (float f = 0.0f; f <= 1.0f;) {
    BeginFrame();
    DrawCapture();
    DrawWhiteOver(fromWhite ? 1.0f - f : f);
    if (RunNestedFrame() == 1) return 1;
    f += step;
    f += CancelSpeedUp();
  }
  // From white ends on the capture in a frame left to the caller; to white ends on a full frame of
  // white.
  if (fromWhite) {
    BeginFrame();
    return PictureEnd();
  }
  DrawWhole(GfxWhite, 0);
  return RunNestedFrame();
}

int ScreenTransition(int kind, int speed) {
  // Every kind animates a capture of what the screen shows now, and ScreenCapture keeps it for
  // CrossFadeToCurrentScreen. An unknown kind returns 0 after the capture without a frame.
  CaptureScreen(ScreenCapture, 0, 0, 640, 480);
  switch (kind) {
    case 0: return RunFade(speed, 0, 1);
    case 1: return RunFade(speed, 1, 1);
    case 2: return RunJitter(speed, 0);
    case 3: return RunJitter(speed, 1);
    case 4: return RunLines(speed, 0);
    case 5: return RunLines(speed, 1);
    case 6: return RunShrinkOrGrow(speed, 0);
    case 7: return RunShrinkOrGrow(speed, 1);
    case 8: return RunBands(speed);
    case 30:
      // Kind 30 also fades the music out by 0.05 a frame, and Cancel does not hurry it.
      FadeOutSound(-1, 0.05f);
      return RunFade(speed, 0, 0);
    case 52: return RunWhite(speed, 0);
    case 53: return RunWhite(speed, 1);
    default: return 0;
  }
}

// ---- cross-fades ----------------------------------------------------------

int CrossFadeGraphics(int kind, int speed, int topPicture, int bottomPicture) {
  if (kind != 9) return 0;
  SetDrawFilter(2);
  // The top picture's alpha starts at 255 and falls by speed x 2.55, truncated. Speed 10 gives
  // step -25 and eleven frames, e from 255 down to 5. A speed that leaves the step at 0 or above
  // shows one frame.
  int step = (int)(speed * -2.55);
  int result = 0;
  for (int e = 255; e >= 0; e += step) {
    BeginFrame();
    SetBlendRaw(1, 255);
    DrawWhole(bottomPicture, 0);
    SetBlendRaw(1, e);
    DrawWhole(topPicture, 0);
    if (RunNestedFrame() == 1) {
      result = 1;
      break;
    }
    if (step >= 0) break;
  }
  ResetBlend();
  SetDrawFilter(1);
  return result;
}

int FadePicture(int mode, int speed, int x1, int y1, int x2, int y2) {
  CaptureScreen(ScreenCapture, 0, 0, 640, 480);
  // The capture is taken before the mode is checked, so a refused mode still replaces
  // ScreenCapture.
  if (mode != 0 && mode != 1) return 0;
  float step = (float)(speed * 0.01);
  int result = 0;
  SetDrawFilter(2);
  // Mode 0 raises the GfxFade overlay over x1,y1..x2,y2 from alpha 0 to 1, and mode 1 lowers it
  // from 1 to 0, by speed hundredths a frame.
  for (float h = mode == 0 ? 0.0f : 1.0f; mode == 0 ? h <= 1.0f : h >= 0.0f;) {
    BeginFrame();
    DrawCapture();
    float shown = h > 1.0f ? 1.0f : (h < 0.0f ? 0.0f : h);
    SetBlend(1, shown);
    DrawGraphicFlipped(x1, y1, GfxFade, x2 - x1, y2 - y1, 1, 0, 0);
    ResetBlend();
    if (RunNestedFrame() == 1) {
      result = 1;
      break;
    }
    if (step <= 0.0f) break;
    h = mode == 0 ? h + step : h - step;
  }
  if (result == 0 && mode == 1) DrawCapture();
  SetDrawFilter(1);
  ResetBlend();
  return result;
}

int CrossFadeToCurrentScreen(int speed) {
  // ScreenCapture must already hold the earlier picture, taken by ScreenTransition or FadePicture.
  // It fades out over the present screen, now in WorkScreen.
  CaptureScreen(WorkScreen, 0, 0, 640, 480);
  return CrossFadeGraphics(9, speed, ScreenCapture, WorkScreen);
}

// ---- menus ----------------------------------------------------------------

uint32_t GetMenuTextColor(int dimmed) {
  return dimmed != 0 ? MakeColorValue(127, 127, 127) : MakeColorValue(255, 255, 255);
}

void ResetShimmer() {
  static const float phases[4] = {0.0f, 0.5f, 0.5f, 1.0f};
  static const float directions[4] = {1.0f, 1.0f, -1.0f, -1.0f};
  for (int i = 0; i < 4; i++) {
    ShimmerPhase[i] = phases[i];
    ShimmerDirection[i] = directions[i];
  }
}

void StepShimmer(int n) {
  for (int i = 0; i < 4; i++) {
    // Each phase moves n thousandths per call and bounces off 0 and 1. The phases are shared, so
    // every shimmer draw in a frame advances them again.
    ShimmerPhase[i] += ShimmerDirection[i] * n * 0.001;
    if (ShimmerPhase[i] > 1.0f) {
      ShimmerPhase[i] = 1.0f;
      ShimmerDirection[i] = -ShimmerDirection[i];
    } else if (ShimmerPhase[i] < 0.0f) {
      ShimmerPhase[i] = 0.0f;
      ShimmerDirection[i] = -ShimmerDirection[i];
    }
  }
}

int LoadTextSheet() { return LoadGraphic("data/graphic/system/text.bmp", &TextSheet); }

void UnloadTextSheet() { UnloadGraphic(&TextSheet); }

int DrawShimmerBox(int x, int y, int width, int height, int style) {
  const int *set = style == 2 ? GfxMenuSel : GfxMenuSelNormal;
  SetDrawFilter(2);
  for (int i = 0; i < 4; i++) {
    // The alpha runs 0..127. Each call advances the phases by 0.008, about 125 calls from one end
    // to the other.
    SetBlendRaw(style, (int)(ShimmerPhase[i] * 127));
    DrawGraphicFlipped(x, y, set[i], width, height, 1, 0, 0);
  }
  SetDrawFilter(1);
  StepShimmer(8);
  return ResetBlend();
}

int DrawShimmerTiles(int x, int y, int width, int height, float factor) {
  static const int corners[4][2] = {{0, 0}, {32, 0}, {0, 32}, {32, 32}};
  SetDrawFilter(2);
  for (int i = 0; i < 4; i++) {
    // Each 32x32 quarter of GfxWeapon06 is stretched over the whole box at alpha up to 200 x
    // factor. The step of 0.016 crosses 0..1 in about 63 calls.
    SetBlendRaw(2, (int)(ShimmerPhase[i] * 200 * factor));
    int sx = corners[i][0], sy = corners[i][1];
    DrawGraphicRectFlipped(x, y, GfxWeapon06, sx, sy, sx + 32, sy + 32, width, height, 1, 0, 0, 0);
  }
  SetDrawFilter(1);
  StepShimmer(16);
  return ResetBlend();
}
