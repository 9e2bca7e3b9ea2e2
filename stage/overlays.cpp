// The stage overlays, pass by pass.
#include "stage/overlays.h"

#include <cstdlib>
#include <initializer_list>

#include "enemy/boss_fight.h"
#include "enemy/enemy_slot.h"
#include "frame/draw.h"
#include "platform/graphics.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "stage/ambience.h"
#include "stage/background_layers.h"
#include "stage/background_draw.h"
#include "stage/entity_draw.h"
#include "stage/stage_globals.h"
#include "stage/life_cycle.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "stage/visual_effects.h"

// Opacity of the tunnel effect, raised by 0.02 per DrawTunnel call up to 1.
float TunnelLevel = 0;
// Accumulated horizontal drift of the heat haze, built from camera motion.
double HeatHazeDrift = 0;
// Set once the first camera x has been stored, so the haze's first change is 0.
uint8_t HeatHazeCameraRecorded = 0;
// Camera x stored at the end of each pass-1 draw, the base for the next frame's change.
double HeatHazeCameraX = 0;
// The bgy seen by the last front high-cloud draw, the base for moving HighCloudY.
int HighCloudLastBgy = 0;

static PlayerRecordData &P = PlayerRecord;

// ---- helpers ------------------------------------------------------------------

static int Pic(const char *name) { return DrawnPicture(StagePicture(name)); }

static void FullScreen(int image) { DrawGraphicFlipped(0, 0, image, 640, 480, 1, 0, 0); }

static void Strip(int x, int y, int image, int sx1, int sy1, int sx2, int sy2, int w, int h) {
  DrawGraphicRectFlipped(x, y, image, sx1, sy1, sx2, sy2, w, h, 1, 0, 0, 0);
}

// Two copies 640 apart cover the screen for a scroll offset x: x 100 draws at -100 and 540. The
// source rectangle from 0,0 is stretched to w by h.
static void StripPair(int x, int y, int image, int sx2, int sy2, int w, int h) {
  Strip(-x, y, image, 0, 0, sx2, sy2, w, h);
  Strip(640 - x, y, image, 0, 0, sx2, sy2, w, h);
}

// For positive bgx, the C++ remainder keeps Camera.X's sign: Camera.X -700 gives -60 - 639 = -699.
static int ViewX(int bgx) { return bgx > 0 ? (int)Camera.X % 640 - 639 : (int)Camera.X; }

// Vertical offset of the current screen: PlayState 10 uses bgy, 9 uses bgy - 512, and any other
// state 0.
static int ScrollShiftY(int bgy) {
  if (P.PlayState == 10) return bgy;
  if (P.PlayState == 9) return bgy - 512;
  return 0;
}

// The remainder keeps the sign, so negative values stay within -639 to 0. Callers draw copies on
// both sides for that.
static int Wrap640(int v) { return v % 640; }

// At pinch means hit points at or below the boss's pinch value.
static bool BossAtPinch() {
  if (!IsBossPresent()) return false;
  const EnemySlot &b = EnemyTable[BossSlotIndex];
  return b.HitPoints <= b.PinchHitPoints;
}

static void Reset() {
  ResetBlend();
  SetDrawFilter(0);
}

// ---- pass -1 ------------------------------------------------------------------

static void DrawRiver(int sy) {
  int image = Pic("bg/bg230.bmp");
  // The river scrolls at half RiverScroll, split into two pieces at the wrapped offset.
  int i = Wrap640((int)(RiverScroll * 0.5));
  DrawGraphicRect(0, sy, image, i - 1, 0, 640, 480, 0, 0, 0);
  DrawGraphicRect(640 - i, sy, image, 0, 0, i, 480, 0, 0, 0);
}

static void DrawScrollingBackdrop(int sy, WaveParams *wave) {
  const EnemySlot *boss = IsBossPresent() ? &EnemyTable[BossSlotIndex] : nullptr;
  // Boss type 10400 at pinch and still alive gets a waving backdrop. The wave settings are written
  // into the caller's WaveParams, and the picture scrolls 16 pixels per counter step around a
  // 540-pixel cycle.
  if (boss && boss->TypeId == 10400 && boss->HitPoints <= boss->PinchHitPoints && boss->HitPoints > 0) {
    wave->Speed = 400;
    wave->BaseAmplitude = 50;
    wave->StripHeight = 2;
    wave->Alternate = 1;
    wave->Enabled = 1;
    int g = (BackdropScrollCounter * 16) % 540;
    int image = BackgroundLayer[BackgroundFar].Graphic;
    DrawWaveGraphic(100, 0, image, 539 - g, 0, 548, 480, 0, 0, 0, wave);
    DrawWaveGraphic(g + 101, 0, image, 0, 0, 547 - g, 480, 0, 0, 0, wave);
    return;
  }
  const BackgroundLayerRecord &far = BackgroundLayer[BackgroundFar];
  // The far layer's neighbour picture replaces its own only when the first scroll flag is 0 and
  // the second is 1.
  int image = (BackdropScroll[0] == 0 && BackdropScroll[1] == 1) ? far.NeighbourGraphic : far.Graphic;
  // The offset is an eighth of the camera x plus half the counter, wrapped: Camera.X -800 and
  // counter 10 give 100 + 5 = 105.
  int g = (std::abs((int)(Camera.X * 0.125) % 640) + BackdropScrollCounter / 2) % 640;
  DrawGraphicRect(0, sy, image, 639 - g, 0, 640, 480, 1, 0, 0);
  DrawGraphicRect(g + 1, sy, image, 0, 0, 639 - g, 480, 1, 0, 0);
}

// ---- pass 0 -------------------------------------------------------------------

// During a vertical scroll the clouds move with the far picture's offset.
static int HighCloudLift(int bgy) {
  if (P.PlayState != 9 && P.PlayState != 10) return FarVerticalOffset;
  return ScrollingFarOffset(P.PlayState == 9, bgy);
}

static void DrawHighCloudsBack(int bgy) {
  SetDrawFilter(2);
  SetBlend(1, 0.6f);
  int vy = HighCloudLift(bgy);
  int image = Pic("effect/high_clowd.bmp");
  StripPair((AnimClock * 3) % 640, 100 - vy, image, 256, 180, 640, 680);
  // At pinch, a second copy scrolls on top at double speed.
  if (BossAtPinch()) StripPair((AnimClock * 6) % 640, 100 - vy, image, 256, 180, 640, 680);
  Reset();
}

static void DrawTunnel() {
  TunnelLevel += 0.02;
  if (TunnelLevel > 1) TunnelLevel = 1;
  SetDrawFilter(2);
  int image = Pic("bg/bg_dezev_1.bmp");
  // Six layers each run a 48-step cycle, 8 steps apart. As g grows, a layer fades in up to
  // TunnelLevel at g 47 and widens by 80 pixels per step, while the upper strip rises and the
  // lower one sinks from y 200.
  for (int k = 0; k < 6; k++) {
    int g = (AnimClock + 8 * k) % 48;
    SetBlend(2, TunnelLevel * g / 47);
    Strip(-40 * g, 200 - 10 * g, image, 0, 40 * k, 320, 40 * k + 40, 80 * g + 640, 5 * g + 80);
    Strip(-40 * g, 5 * g + 200, image, 0, 200 - 40 * k, 320, 240 - 40 * k, 80 * g + 640, 5 * g + 240);
  }
  ResetBlend();
  SetDrawFilter(0);
}

static void DrawBolt() {
  // LightningBolt holds x, y, width, height and a frame that selects a 32-pixel column of the
  // source.
  int f = LightningBolt[4];
  Strip(LightningBolt[0], LightningBolt[1], Pic("effect/thunder.bmp"), 32 * f, 0, 32 * f + 32, 64, LightningBolt[2],
        LightningBolt[3]);
}

static void DrawPass0(int bgx, int bgy) {
  if (HighCloudOn) DrawHighCloudsBack(bgy);
  if (TunnelOn) DrawTunnel();
  // The first lightning window draws here only outside DarknessMode 1. Pass 3 draws the second
  // window for that mode.
  if (DarknessMode != 1 && LightningLevel > 0 && LightsInDark) DrawLightningWindow(0, 8.0f, bgx, bgy);
  // From stage 10 on, the bolt is drawn in this pass. Below stage 10, pass 1 draws it over the
  // white flash.
  if (StageNumber >= 10 && LightningLevel > 0 && !LightsInDark) {
    SetDrawFilter(2);
    SetBlendRaw(2, (int)(LightningLevel * 255));
    if (EventCounter == 0) DrawBolt();
    Reset();
  }
}

// ---- pass 1 -------------------------------------------------------------------

static void DrawCloudPair(int x, int bgy, int image) {
  // During a vertical scroll the pair is drawn for both screens, 512 apart, each with its own
  // source height.
  if (P.PlayState == 9) {
    StripPair(x, bgy, image, 256, 192, 640, 480);
    StripPair(x, bgy - 512, image, 256, 204, 640, 512);
  } else if (P.PlayState == 10) {
    StripPair(x, bgy, image, 256, 204, 640, 512);
    StripPair(x, bgy + 512, image, 256, 192, 640, 480);
  } else {
    StripPair(x, 0, image, 256, 192, 640, 480);
  }
}

static void DrawCloudLayer(int bgx, int bgy) {
  int image = Pic("effect/clowd01.bmp");
  int v = ViewX(bgx);
  SetDrawFilter(2);
  SetBlendRaw(1, 255);
  // The full-opacity layer moves with CloudScroll and the half-opacity one three times as fast,
  // both measured against the view x.
  DrawCloudPair(Wrap640(CloudScroll - v), bgy, image);
  SetBlendRaw(1, 127);
  DrawCloudPair(Wrap640(3 * CloudScroll - v), bgy, image);
  Reset();
}

static void DrawCoverGrid() {
  int image = Pic("effect/hurry_block.bmp");
  // Closed cells are drawn row by row from 32,16 in 32-pixel cells, and Frame picks the source
  // column. With 18 columns, cell 20 goes to column 2, row 1, at 96,48.
  for (int i = 0; i < CoverGridCells; i++) {
    const CoverGridCell &cell = CoverGrid[i];
    if (cell.Open != 0) continue;
    int c = i % CoverGridColumns, r = i / CoverGridColumns;
    DrawGraphicRect(32 + 32 * c, 16 + 32 * r, image, 32 * cell.Frame, 0, 32 * cell.Frame + 32, 32, 1, 0, 0);
  }
}

static void DrawHeatHaze(int bgy) {
  int y = 0;
  // The haze is shifted by a screen during vertical scrolls.
  if (P.PlayState == 10) y = bgy + 512;
  else if (P.PlayState == 9) y = bgy - 512;
  double change = HeatHazeCameraX - Camera.X;
  // During an event, half the camera change feeds the drift; otherwise a sixth does.
  HeatHazeDrift += EventCounter > 0 ? change * 0.5 : change / 6;
  // Wraps into 1 to 640: a drift of 700 gives -60, then 580.
  int i = (int)(-HeatHazeDrift) % 640;
  if (i <= 0) i += 640;
  DrawDriftingBands(0, y, 8.0f, FireLight * HeatHazeLevel, Pic("effect/backfire.bmp"), 0, 0, 320, 240, 640, 480, i);
}

static void DrawPass1(int bgx, int bgy) {
  int sy = ScrollShiftY(bgy);
  if (CloudLayerOn && !BackgroundStretchOn) DrawCloudLayer(bgx, bgy);
  DrawRain(0, bgx, bgy);
  if (LightningLevel > 0 && !LightsInDark) {
    SetDrawFilter(2);
    SetBlendRaw(2, (int)(LightningLevel * 255));
    // The lightning flash covers the screen in white at LightningLevel times 255.
    FullScreen(GfxWhite);
    if (StageNumber < 10 && EventCounter == 0) DrawBolt();
    Reset();
  }
  if (FogOverlayOn) {
    SetDrawFilter(2);
    SetBlendRaw(1, 102);
    StripPair(Wrap640(FogScroll - ViewX(bgx)), sy, Pic("effect/fog.bmp"), 256, 192, 640, 480);
    Reset();
  }
  if (CoverGridOn) DrawCoverGrid();
  if (!HeatHazeCameraRecorded) {
    HeatHazeCameraRecorded = 1;
    HeatHazeCameraX = Camera.X;
  }
  if (HeatHaze[0] || HeatHaze[1]) DrawHeatHaze(bgy);
  // The camera x is stored whether or not haze is on, so switching haze on later starts without a
  // jump.
  HeatHazeCameraX = Camera.X;
  if (CloudBandTop[0]) DrawCloudBands(0, 0, bgx, bgy);
  if (CloudBandTop[1]) DrawCloudBands(0, 1, bgx, bgy);
  if (CloudBandBottom[0]) DrawCloudBands(1, 0, bgx, bgy);
  if (CloudBandBottom[1]) DrawCloudBands(1, 1, bgx, bgy);
}

// ---- pass 2 -------------------------------------------------------------------

static void DrawPass2(int bgx, int dx, int dy) {
  DrawRingGimmick();
  if (RedFogOverlayOn) {
    int x = Wrap640(FogScroll - ViewX(bgx));
    int image = Pic("effect/fog_red.bmp");
    SetDrawFilter(2);
    SetBlendRaw(1, 102);
    // Four copies, at -x, 640 - x, x and x - 640, cover the screen whatever sign Wrap640 leaves on
    // x.
    for (int at : {-x, 640 - x, x, x - 640}) Strip(at, 0, image, 0, 0, 256, 192, 640, 480);
    Reset();
  }
  DrawFullScreenLayer(14, dx, dy);
  float d = Darkness;
  if (d > 0) {
    // With lights in the dark, rising lightning weakens the fade by up to a quarter. Otherwise
    // only partial darkness below 1 is drawn here.
    if (LightsInDark) {
      SetBlend(1, d * (1 - 0.25f * LightningLevel));
      FullScreen(GfxFade);
    } else if (d < 1) {
      SetBlend(1, d);
      FullScreen(GfxFade);
    }
  }
  if (DarkTint > 0) {
    // The tint draws at half strength. Outside DarknessMode 1, it fades out as LightningLevel
    // nears 1.
    float a = DarkTint * 0.5f;
    if (DarknessMode != 1) a *= 1 - LightningLevel;
    SetBlend(1, a);
    FullScreen(GfxFade);
  }
  if (WhiteFlashA > 0) {
    SetBlend(1, WhiteFlashA);
    FullScreen(GfxWhite);
  }
  if (WhiteFlashB > 0) {
    SetBlend(1, WhiteFlashB);
    FullScreen(GfxWhite);
  }
  ResetBlend();
}

// ---- pass 3 -------------------------------------------------------------------

static void DrawCurtain(int dx, int dy) {
  int h = CurtainGap;
  int image = BackgroundLayer[BackgroundFront].Graphic;
  // The front picture is split at the gap and shifted by dx. With CurtainGap 100, the left part
  // shows source 0 to 225 and the right part source 415 onwards.
  DrawGraphicRect(dx, dy, image, 0, 0, 325 - h, 480, 1, 0, 0);
  DrawGraphicRect(h + 315 + dx, dy, image, h + 315, 0, 640, 480, 1, 0, 0);
}

static void DrawWaterTint(int u, int h) {
  SetBlend(1, 0.4f);
  // One 32-pixel chip of the water image is stretched to 640 by h at 40 percent.
  Strip(0, u, WaterChipImage, 0, 32, 32, 64, 640, h);
  ResetBlend();
}

static void DrawWaterTints(int bgy) {
  // During vertical scrolls each tint covers only its own screen's part, with a 16-pixel offset
  // when only one side is all water. PlayState 9 with bgy 200 and a dry neighbour gives a tint
  // starting at 184, 328 high.
  if (StageAllWater) {
    int u = 0, h = 480;
    if (P.PlayState == 9) {
      u = NeighbourAllWater ? bgy : bgy - 16;
      h = 512 - u;
    } else if (P.PlayState == 10) {
      h = bgy + 512;
    }
    DrawWaterTint(u, h);
  }
  // The neighbour's tint is skipped during the horizontal scroll states 7 and 8.
  if (NeighbourAllWater && P.PlayState != 7 && P.PlayState != 8) {
    int u = 0, h = 480;
    if (P.PlayState == 9) {
      h = bgy;
    } else if (P.PlayState == 10) {
      u = StageAllWater ? bgy + 512 : bgy + 512 - 16;
      h = 512 - u;
    }
    DrawWaterTint(u, h);
  }
}

static void DrawScrollFog(int bgx) {
  float opacity;
  // With ScrollFogOn, opacity falls as bgx drops: bgx -300 gives 0.7. Otherwise a positive
  // ScrollFogLevel is used, and zero draws nothing.
  if (ScrollFogOn) opacity = (float)(1 + 0.001 * bgx);
  else if (ScrollFogLevel > 0) opacity = ScrollFogLevel;
  else return;
  SetDrawFilter(2);
  SetBlend(1, opacity);
  StripPair(Wrap640(FogScroll - ViewX(bgx)), 0, Pic("effect/fog.bmp"), 256, 192, 640, 480);
  Reset();
}

static void DrawFireBand() {
  // The band scrolls with the camera and steps through six 72-pixel frames, one every 8 ticks.
  int s = (int)(-Camera.X) % 640;
  int f = (AnimClock / 8) % 6;
  int image = Pic("effect/fire.bmp");
  SetDrawFilter(2);
  SetBlend(2, FireBandLevel * FireLight);
  Strip(-s, 305, image, 0, 72 * f + 2, 256, 72 * f + 72, 640, 176);
  Strip(640 - s, 305, image, 0, 72 * f + 2, 256, 72 * f + 72, 640, 176);
  Reset();
}

static void DrawIceFloor(int bgx) {
  int image = BackgroundLayer[BackgroundFront].Graphic;
  SetBlend(2, 1.0f);
  // Stage 1 keeps the lower half still. Other stages scroll it at twice bgx, split by the sign of
  // the remainder: s -100 draws source 100 to 640 at 0 and the rest at 540.
  if (StageNumber == 1) {
    DrawGraphicRect(0, 240, image, 0, 0, 640, 240, 1, 0, 0);
  } else {
    int s = (2 * bgx) % 640;
    if (s > 0) {
      DrawGraphicRect(0, 240, image, 640 - s, 0, 640, 240, 1, 0, 0);
      DrawGraphicRect(s, 240, image, 0, 0, 640 - s, 240, 1, 0, 0);
    } else {
      DrawGraphicRect(0, 240, image, -s, 0, 640, 240, 1, 0, 0);
      DrawGraphicRect(s + 640, 240, image, 0, 0, -s, 240, 1, 0, 0);
    }
  }
  ResetBlend();
}

static void DrawHighCloudsFront(int bgy) {
  // A bgy of 0 only resets the base. Otherwise HighCloudY moves by the change since the last call:
  // a step from 0 to -40 moves it 40 up.
  if (bgy == 0) {
    HighCloudLastBgy = 0;
  } else {
    HighCloudY += bgy - HighCloudLastBgy;
    HighCloudLastBgy = bgy;
  }
  int t = HighCloudY;
  int image = Pic("effect/high_clowd.bmp");
  SetDrawFilter(2);
  SetBlend(1, 0.7f);
  int x = (AnimClock * 8) % 640;
  Strip(x, t, image, 0, 0, 256, 192, 640, 200);
  Strip(x - 640, t, image, 0, 0, 256, 192, 640, 200);
  // At pinch, two more bands draw lower and faster.
  if (BossAtPinch()) {
    x = (AnimClock * 16) % 640;
    Strip(x, t + 32, image, 0, 0, 256, 192, 640, 140);
    Strip(x - 640, t + 32, image, 0, 0, 256, 192, 640, 140);
    x = (AnimClock * 24) % 640;
    Strip(x, t + 64, image, 0, 0, 256, 192, 640, 80);
    Strip(x - 640, t + 64, image, 0, 0, 256, 192, 640, 80);
  }
  Reset();
}

static bool WarningShows() {
  int t = CoverGridTimer;
  // Shown while the timer is under 300, in the first half of each 2 * DrawInterval period. With
  // DrawInterval 2, a t % 4 of 0 or 1 shows.
  return t < 300 && t % (2 * DrawInterval) < DrawInterval;
}

static void DrawWarningText() {
  // The text slides in from the right edge, 4 pixels per timer step.
  DrawGraphicRect(640 - 4 * CoverGridTimer, 208, Pic("effect/hurry_text.bmp"), 0, 0, 192, 64, 1, 0, 0);
}

static void DrawGlyph(int x, int y, int image, int d) {
  DrawGraphicRect(x, y, image, 12 * d, 0, 12 * d + 12, 18, 1, 0, 0);
}

static void DrawCountdownWindow() {
  if (CoverGridOn && WarningShows()) DrawWarningText();
  DrawGraphicRect(114, 0, Pic("effect/bombman_window.bmp"), 0, 0, 412, 40, 1, 0, 0);
  int j = CountdownValue;
  int digits = Pic("effect/bombman_number.bmp");
  // The first glyph is 1 above 59 and 0 otherwise. The last two show the value only from 0 to 59,
  // so 75 reads 1, 0, 0.
  DrawGlyph(294, 11, digits, j > 59 ? 1 : 0);
  int q = (j < 0 || j > 59) ? 0 : j;
  DrawGlyph(319, 11, digits, q / 10);
  DrawGlyph(332, 11, digits, q % 10);
}

static void DrawPanelNumber(int image, int x, int y, int number, int n) {
  // Prints n digits from the most significant, with leading zeros, dropping higher digits. 1234 in
  // six digits shows 001234, and 123 coins in two show 23.
  int power = 1;
  for (int i = 1; i < n; i++) power *= 10;
  for (int i = 0; i < n; i++, power /= 10) {
    int d = (number / power) % 10;
    DrawGraphicRect(x + 12 * i, y, image, 12 * d, 46, 12 * d + 12, 64, 1, 0, 0);
  }
}

static void DrawScorePanel() {
  int image = Pic("system/mario_point.bmp");
  DrawGraphicRect(124, 41, image, 0, 0, 69, 14, 1, 0, 0);
  DrawPanelNumber(image, 124, 55, Score, 6);
  DrawGraphicRect(260, 55, image, 54, 14, 85, 33, 1, 0, 0);
  DrawPanelNumber(image, 296, 55, P.Coins, 2);
  DrawGraphicRect(388, 41, image, 0, 14, 54, 46, 1, 0, 0);
  DrawGraphicRect(513, 41, image, 69, 0, 108, 15, 1, 0, 0);
  DrawPanelNumber(image, 513, 55, CountdownValue, 3);
}

static void DrawPass3(int bgx, int bgy, int dx, int dy) {
  // Later draws lie on top, so within this pass the countdown and score panel end up above every
  // tint and flash.
  if (CurtainGap > 0) DrawCurtain(dx, dy);
  DrawRain(1, bgx, bgy);
  DrawWaterTints(bgy);
  DrawScrollFog(bgx);
  if (FireBandOn) DrawFireBand();
  if (IceFloorOn) DrawIceFloor(bgx);
  if (HighCloudOn) DrawHighCloudsFront(bgy);
  if (IntroFade > 0) {
    SetBlend(1, IntroFade);
    FullScreen(GfxFade);
    ResetBlend();
  }
  if (DarknessMode == 1 && LightningLevel > 0 && LightsInDark) DrawLightningWindow(1, 0.8f, bgx, bgy);
  if (WhiteFlashC > 0) {
    SetBlend(1, WhiteFlashC);
    FullScreen(GfxWhite);
    ResetBlend();
  }
  if (CoverGridOn && WarningShows()) DrawWarningText();
  if (CountdownWindowOn) DrawCountdownWindow();
  if (ScoreActive) DrawScorePanel();
}

void DrawStageOverlays(int pass, int bgx, int bgy, int dx, int dy, WaveParams *waveCurrent, WaveParams *) {
  int sy = ScrollShiftY(bgy);
  // Any pass number other than -1, 0, 1 or 2 draws pass 3.
  switch (pass) {
    case -1:
      if (LowerWave[0] || LowerWave[1]) DrawRiver(sy);
      if (BackdropScroll[0] || BackdropScroll[1]) DrawScrollingBackdrop(sy, waveCurrent);
      break;
    case 0: DrawPass0(bgx, bgy); break;
    case 1: DrawPass1(bgx, bgy); break;
    case 2: DrawPass2(bgx, dx, dy); break;
    default: DrawPass3(bgx, bgy, dx, dy); break;
  }
}

// ---- rain, cloud bands, lightning window ------------------------------------------

static bool DropHidden(float x, float y, int layer, int bgx, int bgy) {
  // In window mode, drops inside a 448-to-640 by 0-to-176 area, shifted for scroll states 7, 8 and
  // 10, are hidden. Otherwise RainOnlyInWindow hides the drops outside that area.
  if (RainWindowMode != 0) {
    int ox = P.PlayState == 7 ? 640 - bgx : (P.PlayState == 8 ? -bgx : 0);
    int oy = P.PlayState == 10 ? -512 - bgy : 0;
    return x >= 448 - ox && x <= 640 - ox && y > -oy && y <= 176 - oy;
  }
  if (RainExclusion != 0 && IsParticleOnOtherScreen(RainExclusion, (int)x, (int)y, 12, 32 * (layer + 1))) return true;
  return RainOnlyInWindow && (x < 448 || y > 176);
}

void DrawRain(int front, int bgx, int bgy) {
  if (!RainOn) return;
  int image = Pic("effect/rain.bmp");
  SetDrawFilter(2);
  SetBlend(2, 0.5f);
  // The back call draws layers 0 and 1, and the front call layer 2. Drop height is 32 per layer
  // step, doubled in heavy rain: layer 2 in heavy rain gives 192.
  int first = front ? 2 : 0, last = front ? 2 : 1;
  for (int i = first; i <= last; i++) {
    int h = 32 * (i + 1) * (HeavyRainFlag ? 2 : 1);
    for (int j = 0; j < ParticleLayerCount[i]; j++) {
      const ParticleRecord &d = RainDrops[i][j];
      if (DropHidden(d.X, d.Y, i, bgx, bgy)) continue;
      DrawGraphicFlipped((int)d.X, (int)d.Y, image, 12, h, 1, 0, 0);
    }
  }
  Reset();
}

static void BandBase(int neighbour, int bgx, int bgy, int *sx, int *sy) {
  *sx = *sy = 0;
  // Bands get an offset only during an event. The current screen's bands follow bgx or bgy, and
  // the neighbour's sit one screen beyond.
  if (EventCounter <= 0) return;
  int s = P.PlayState;
  if (neighbour) {
    if (s == 7) *sx = bgx - 640;
    else if (s == 8) *sx = bgx + 640;
    else if (s == 9) *sy = bgy - 512;
    else if (s == 10) *sy = bgy + 512;
  } else {
    if (s == 9 || s == 10) *sy = bgy;
    else if (s == 7 || s == 8) *sx = bgx;
  }
}

void DrawCloudBands(int bottom, int neighbour, int bgx, int bgy) {
  int sx, sy;
  BandBase(neighbour, bgx, bgy, &sx, &sy);
  int image = Pic("effect/clowd_triple.bmp");
  // Three bands, each scrolling at its own multiple of AnimClock. Top bands are flipped and stack
  // upwards from -280, and bottom bands stack downwards from 256. The clip is restored to the full
  // screen after each band.
  for (int c = 0; c < 3; c++) {
    SetClipRect(sx, sy, sx + 640, sy + 480);
    SetDrawFilter(2);
    SetBlendRaw(2, 204);
    int x = sx - ((c + 1) * AnimClock) % 640;
    int y = sy + (bottom ? 256 + 40 * c : -280 - 40 * c);
    int flip = bottom ? 0 : 1;
    DrawGraphicRectFlipped(x, y, image, 0, 0, 256, 192, 640, 480, 1, 0, flip, 0);
    DrawGraphicRectFlipped(x + 640, y, image, 0, 0, 256, 192, 640, 480, 1, 0, flip, 0);
    Reset();
    SetClipRect(0, 0, 640, 480);
  }
}

void DrawLightningWindow(int index, float p, int bgx, int bgy) {
  int image = Pic(index == 0 ? "effect/thunder_window.bmp" : "effect/thunder_window_2.bmp");
  SetDrawFilter(2);
  SetBlend(2, LightningLevel);
  // An 8-step cycle, one step every 4 ticks, picks the source frame: d / 4 chooses a 128-pixel
  // column, and d % 4 a 96-pixel row.
  int d = (AnimClock / 4) % 8;
  int f = (d / 4) * 128, o = 96 * (d % 4);
  int e, a = 0, b = 0;
  if (EventCounter == 0) {
    // The horizontal offset is bgx divided by p, which is 8 in pass 0 and 0.8 in pass 3. During an
    // event, the scroll's starting camera x less the background origin is used instead.
    e = (int)(bgx / p) % 640;
  } else {
    e = (int)((ScrollStartCameraX - BackgroundOriginX) / p) % 640;
    if (P.PlayState == 7 || P.PlayState == 8) {
      a = bgx;
      if (DarknessMode > -1 && a <= 0) a += 640;
      if (a > 0 && ThunderOn) a += 640;
    }
    if (P.PlayState == 9 || P.PlayState == 10) {
      b = bgy;
      if (bgy > 0) b -= 512;
    }
  }
  int g = e / 5;
  // Two pieces are split at e, with the source trimmed by e / 5. The sign of e picks which side
  // leads.
  if (e > 0) {
    Strip(-a, b, image, f - g + 128, o, f + 128, o + 96, e, 480);
    Strip(e - a, b, image, f, o, f - g + 128, o + 96, 640 - e, 480);
  } else {
    Strip(a, b, image, f - g, o, f + 128, o + 96, e + 640, 480);
    Strip(a + e + 640, b, image, f, o, f - g, o + 96, -e, 480);
  }
  Reset();
}
