// The background passes: pictures with parallax and wrap, the wave set-up of
// the screen's visual events, fire light, boss-pinch picture swaps, the
// pictures of both screens during a screen scroll, and the pass order.
#include "stage/background_draw.h"
#include "stage/overlays.h"

#include "enemy/enemy_slot.h"
#include "frame/draw.h"
#include "frame/registry.h"
#include "platform/graphics.h"
#include "stage/background_layers.h"
#include "stage/chip_draw.h"
#include "stage/entity_draw.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Draws the stage background for one pass. DrawBackground rebuilds both wave records from the
// stage flags. Pass 0 draws the far, special and middle layers, with object layers, chip layers
// and overlay groups between them; any other pass draws the front layer. Each layer becomes a
// PictureJob, which a boss pinch may switch to its alternative picture. The job is then drawn
// wrapped with parallax, stretched, or as the final backdrop's vertical shaft. During a screen
// scroll, the current picture is clipped to what it still covers and the neighbour screen's
// picture fills the rest.
WaveParams WaveCurrent = {0, 0, 0, 1.0f, 10, 0, -1, -1, 0, 0};
WaveParams WaveNeighbour = {0, 0, 0, 1.0f, 10, 0, -1, -1, 0, 0};
float FireLight = 1.0f;
uint8_t StageStartScreenFlag = 0;

static PlayerRecordData &P = PlayerRecord;
// Enable bits of the two records: [record][0] far picture, [record][1] later.
static uint8_t WaveBits[2][2];

// ---- the wave set-up ----------------------------------------------------------------

static void ResetWave(WaveParams &w) {
  // Restores the defaults but keeps Phase, so the wave keeps moving across frames even though the
  // records are rebuilt every pass.
  float phase = w.Phase;
  w = {0, 0, 0, 1.0f, 10, 0, -1, -1, 0, phase};
}

static const EnemySlot *PresentBoss() {
  if (!IsBossPresent()) return nullptr;
  // Checks the table index as well as presence, so callers get null instead of an out-of-range
  // slot.
  if (BossSlotIndex < 0 || BossSlotIndex >= EnemyTableSize) return nullptr;
  return &EnemyTable[BossSlotIndex];
}

static void SetWave(WaveParams &w, float speed, int base, int extra, float frequency, int first, int last,
                    int strip) {
  w.Speed = speed;
  w.BaseAmplitude = base;
  w.ExtraAmplitude = extra;
  w.Frequency = frequency;
  w.FirstRow = first;
  w.LastRow = last;
  w.StripHeight = strip;
}

// Later settings override earlier ones. The all-water wave is set first, then gentle waves replace
// its speed and amplitude. Per record, the shift, ripple band, heat haze and reflection each
// overwrite the fields before them, reflection last. LowerWave and heat haze pass the record's own
// strip height back in, keeping for example the 4 set for boss 10400 in its pinch.
static void SetupWaves() {
  WaveParams *rec[2] = {&WaveCurrent, &WaveNeighbour};
  for (auto &bits : WaveBits) bits[0] = bits[1] = 0;
  if (StageAllWater != 0) {
    const EnemySlot *boss = PresentBoss();
    // Boss 10400 between its pinch threshold and 0 hit points doubles the water's amplitude and
    // triples its speed.
    if (boss != nullptr && boss->TypeId == 10400 && boss->HitPoints <= boss->PinchHitPoints && boss->HitPoints > 0) {
      WaveCurrent.BaseAmplitude = 60;
      WaveCurrent.Speed = 150;
      WaveCurrent.StripHeight = 4;
    } else {
      WaveCurrent.BaseAmplitude = 30;
      WaveCurrent.Speed = 50;
    }
    WaveBits[0][0] = 1;
  }
  if (GentleWave[0] != 0) WaveBits[0][0] = 1;
  if (NeighbourAllWater != 0) {
    WaveNeighbour.Speed = 50;
    WaveNeighbour.BaseAmplitude = 30;
    WaveBits[1][0] = 1;
  }
  if (GentleWave[1] != 0) WaveBits[1][0] = 1;
  for (int i = 0; i < 2; i++) {
    if (GentleWave[i] == 0) continue;
    rec[i]->Speed = 200;
    rec[i]->BaseAmplitude = 2;
  }
  if (LowerWave[0] != 0) {
    SetWave(WaveCurrent, 50, 0, 4, 2.0f, 140, 480, WaveCurrent.StripHeight);
    // The current screen's lower wave is enabled for both bits, before and after the far layer;
    // the neighbour's only for the later draws.
    WaveBits[0][0] = WaveBits[0][1] = 1;
  }
  if (LowerWave[1] != 0) {
    SetWave(WaveNeighbour, 50, 0, 4, 2.0f, 140, 480, WaveNeighbour.StripHeight);
    WaveBits[1][1] = 1;
  }
  for (int i = 0; i < 2; i++) {
    WaveParams &w = *rec[i];
    if (BackgroundShift[i] > 0) {
      w.ExtraAmplitude = BackgroundShift[i];
      // A background shift sets only the extra amplitude and a last row of 0, keeping the other
      // fields.
      w.LastRow = 0;
      WaveBits[i][0] = 1;
    }
    if (RippleBand[i] != 0) {
      SetWave(w, 200, 1, 4, 6.0f, 32, 96, 4);
      WaveBits[i][0] = 1;
    }
    if (HeatHaze[i] != 0) {
      SetWave(w, 200, 1, 4, 2.0f, -1, -1, w.StripHeight);
      WaveBits[i][0] = 1;
    }
    if (ReflectionWave[i] != 0) {
      SetWave(w, 50, 2, 20, 30.0f, 394, 480, 1);
      WaveBits[i][0] = 1;
    }
  }
}

// Bit 0 covers the overlays before the far layer and the far layer itself; bit 1 covers everything
// drawn after.
static void EnableWaves(int bit) {
  WaveCurrent.Enabled = WaveBits[0][bit];
  WaveNeighbour.Enabled = WaveBits[1][bit];
}

// ---- fire light and animated pictures -----------------------------------------------

void StepFireLight(double step) {
  // An eight-frame flicker keyed on AnimClock. It resets to 1 on each multiple of 8, falls by step
  // on frames 0 to 3 and rises on 4 to 7. With step 0.025 it runs 0.975, 0.95, 0.925, 0.9, then
  // back up to 1.0 on frame 7. It changes only when called, and every caller here steps it from
  // layer 0 only.
  if (AnimClock % 8 == 0) FireLight = 1;
  if (AnimClock % 8 < 4) FireLight -= step;
  else FireLight += step;
}

// Role is 0 for a plain draw, 1 for the current screen during a scroll, and 2 for the neighbour.
// With the fire band on, or for picture 304, role 1 does not step the flicker, so the neighbour's
// draw steps it. Picture 402 only reads the flicker, as 0.75 plus a quarter of it.
void ApplyFireLight(int layer, int role, int picture) {
  if (FireBandOn != 0) {
    if (layer == 0 && role != 1) StepFireLight(0.025);
    SetGreyBrightness(FireLight);
    return;
  }
  switch (picture) {
    case 302:
      if (layer == 0) StepFireLight(0.025);
      SetGreyBrightness(FireLight);
      break;
    case 303:
      if (layer == 0) StepFireLight(0.04);
      SetGreyBrightness(FireLight);
      break;
    case 304:
      if (layer == 0 && role != 1) StepFireLight(0.04);
      SetGreyBrightness(0.7 * FireLight);
      break;
    case 402: SetGreyBrightness(0.75f + 0.25f * FireLight); break;
    default: break;
  }
}

// Resets brightness in exactly the cases ApplyFireLight set it, so the two calls must bracket the
// same picture.
void EndFireLight(int, int, int picture) {
  if (FireBandOn != 0 || picture == 302 || picture == 303 || picture == 304 || picture == 402) ResetBrightness();
}

// Picture 94 cycles four frames and picture 450 three, each held 8 animation frames. Frame 0 is
// the layer's own graphic; the others are stage pictures looked up by name.
int AnimatedBackgroundFrame(int picture, int graphic) {
  if (picture == 94) {
    int frame = (AnimClock / 8) % 4;
    static const char *Frames[3] = {"bg/bg095.bmp", "bg/bg096.bmp", "bg/bg097.bmp"};
    return frame == 0 ? graphic : DrawnPicture(StagePicture(Frames[frame - 1]));
  }
  if (picture == 450) {
    int frame = (AnimClock / 8) % 3;
    static const char *Frames[2] = {"bg/bg095.bmp", "bg/bg096.bmp"};  // bg450b, bg450c
    return frame == 0 ? graphic : DrawnPicture(StagePicture(Frames[frame - 1]));
  }
  return graphic;
}

// ---- one picture ----------------------------------------------------------------------

void DrawWrappedPicture(int graphic, int picture, int sx, int sy, float parallax, int width, int transparent,
                        WaveParams *wave) {
  // A parallax of 0 counts as 1, and the picture moves by the offset divided by the parallax.
  if (picture == 0 || width <= 0) return;
  float p = parallax != 0 ? parallax : 1.0f;
  int w = width;
  // For example, sx = 100, parallax 2 and width 640 give h = 50: source columns 0 to 590 go at x
  // 50 and 590 to 640 at x 0. sx = -100 gives h = -50: columns 50 to 640 go at x 0 and 0 to 50 at
  // x 590. With a wave on, m moves the second-placed piece one pixel left.
  int h = (int)(sx / p) % w;
  int v = (int)(sy / p);
  int m = (wave != nullptr && wave->Enabled) ? -1 : 0;
  // Two horizontal pieces: [source x1, x2) at screen x.
  int ax1, ax2, axAt, bx1, bx2, bxAt;
  if (sx > 0) {
    ax1 = 0, ax2 = w - h, axAt = h + m;
    bx1 = w - h, bx2 = w, bxAt = 0;
  } else {
    ax1 = -h, ax2 = w, axAt = 0;
    bx1 = 0, bx2 = -h, bxAt = w + h + m;
  }
  // Both pieces go through the wave, empty or off screen (they then draw
  // nothing), since each call moves the wave's phase on.
  if (AutoScrollPausesInWorldStop == 0) {
    DrawWaveGraphic(axAt, 0, graphic, ax1, v, ax2, 480, transparent, 0, 0, wave);
    DrawWaveGraphic(bxAt, 0, graphic, bx1, v, bx2, 480, transparent, 0, 0, wave);
    return;
  }
  // Only in this mode does the picture wrap vertically. r is v reduced into 0..479, so v = -100
  // gives r = 380: source rows 100 to 480 go at y 0 and rows 0 to 100 at y 380.
  int r = v % 480;
  if (r < 0) r += 480;
  DrawWaveGraphic(axAt, 0, graphic, ax1, 480 - r, ax2, 480, transparent, 0, 0, wave);
  DrawWaveGraphic(axAt, r, graphic, ax1, 0, ax2, 480 - r, transparent, 0, 0, wave);
  DrawWaveGraphic(bxAt, 0, graphic, bx1, 480 - r, bx2, 480, transparent, 0, 0, wave);
  DrawWaveGraphic(bxAt, r, graphic, bx1, 0, bx2, 480 - r, transparent, 0, 0, wave);
}

static void DrawStretchedBackdrop(int graphic) { DrawStretchWave(0, 0, 0, 300, graphic, 0, 0, 640, 480); }

// The final backdrop's pictures (loaded by the final boss's asset set).
static int *FinalBackdropPicture() { return StagePicture("bg/bg_ruze_2.bmp"); }

// The picture is scaled by the zoom and stays centred horizontally, while its top rises by a
// quarter of the growth. At zoom 1.5 it is 960 by 720 at (-160, -60).
static void DrawFinalBackdropZoomed() {
  float z = FinalBackdropZoom;
  int w = (int)(z * 640), h = (int)(z * 480);
  int image = DrawnPicture(FinalBackdropPicture());
  DrawGraphicFlipped((int)(-(z * 640 - 640) / 2), (int)(-(z * 480 - 480) / 4), image, w, h, 0, 0, 0);
}

// The zoom overlays of the final backdrop, drawn last while the zoom runs.
static void DrawFinalBackdropOverlays() {
  // The hole slides with the zoom to (164, -4) at zoom 1. In states 28 and 29 it starts from (0,
  // 120), otherwise from (328, -128). The over picture darkens as 1 - zoom, and the crack fades in
  // with the zoom.
  float z = FinalBackdropZoom;
  int crack = DrawnPicture(StagePicture("bg/bg_ruze_3.bmp"));
  int hole = DrawnPicture(StagePicture("bg/bg_ruze_3_del.bmp"));
  SetBlend(3, 1.0f);
  if (FinalBackdropState == 28 || FinalBackdropState == 29) {
    DrawGraphicRect((int)(164 * z), (int)(120 - 124 * z), hole, 0, 0, 320, 240, 1, 0, 0);
  } else {
    DrawGraphicRect((int)(328 - 164 * z), (int)(124 * z - 128), hole, 0, 0, 320, 240, 1, 0, 0);
  }
  ResetBlend();
  SetGreyBrightness(1 - z);
  DrawGraphicRect(0, 0, DrawnPicture(StagePicture("bg/bg_ruze_2_over.bmp")), 0, 0, 640, 480, 1, 0, 0);
  SetBlend(1, z);
  DrawJitterGraphic(160, 0, 20, crack, 160, 0, 480, 240, 1, 0, 0);
  ResetBrightness();
  ResetBlend();
}

// The picture scrolls down as the offset grows. v is the offset over parallax, wrapped into
// 0..479. Rows from 480 - v to the bottom go at the top, and the rest start at y v. In state 18
// the top part shows the alternative picture, in state 5 the bottom part does, and state 13 draws
// only the zoomed backdrop.
static void DrawShaftPicture(int graphic, int picture, int offset, float parallax, int alternative) {
  if (FinalBackdropState == 13) {
    DrawFinalBackdropZoomed();
    return;
  }
  float p = parallax != 0 ? parallax : 1.0f;
  int v = (int)(offset / p) % 480;
  if (v < 0) v += 480;
  int top = graphic, bottom = graphic;
  if (FinalBackdropFlag != 0) {
    if (picture == BackgroundLayer[0].Picture && FinalBackdropSwap != 0) {
      top = bottom = DrawnPicture(FinalBackdropPicture());
    }
    if (FinalBackdropState == 18) top = alternative;
    if (FinalBackdropState == 5) bottom = alternative;
  }
  // With zoom above 0, only a window 320 wide and 240 rows tall of the top part is drawn, at x
  // 160.
  if (FinalBackdropZoom > 0) DrawGraphicRect(160, 0, top, 160, 480 - v, 480, 480 - v + 240, 0, 0, 0);
  else DrawGraphicRect(0, 0, top, 0, 480 - v, 640, 480, 0, 0, 0);
  if (FinalBackdropFlag != 0 && top == *FinalBackdropPicture()) {
    int from = 480 - v < 240 ? 480 - v : 240;
    DrawJitterGraphic(160, 0, 20, DrawnPicture(StagePicture("bg/bg_ruze_3.bmp")), 0, from, 320, 240, 1, 0, 0);
  }
  DrawGraphicRect(0, v, bottom, 0, 0, 640, 480 - v, 0, 0, 0);
  if (FinalBackdropZoom > 0) DrawFinalBackdropOverlays();
}

// One layer's draw request. It is passed by value, so a pinch switch or offset change affects only
// that draw.
struct PictureJob {
  int Layer;          // 0 far, 1 middle, 2 front, 105 special
  int Graphic, Alternative, Picture;
  int Sx, Sy;
  float Parallax;
  int Width;
  int Transparent;
  WaveParams *Wave;
};

// The boss pinch swaps the far picture (and cross-fades the middle one) for
// the alternative picture held in the neighbour graphic.
static void ApplyPinchSubstitution(PictureJob &job) {
  // Applies only at or below the boss's pinch hit points, and never on stage 16. The first group
  // of types keeps the switch even at 0 hit points; the second keeps it only while the boss is
  // alive.
  const EnemySlot *boss = PresentBoss();
  if (boss == nullptr || boss->HitPoints > boss->PinchHitPoints || StageNumber == 16) return;
  int type = boss->TypeId;
  bool far = job.Layer == 0;
  if (type == 10200 || type == 10500 || type == 10800) {
    if (far) job.Graphic = job.Alternative;
  } else if (type == 10600 || type == 10900 || type == 11200) {
    if (far && boss->HitPoints > 0) job.Graphic = job.Alternative;
  } else if (type == 11500) {
    // The fade moves 0.02 toward 1 while the player is upside down and toward 0 otherwise, once
    // per call, so once per picture drawn in the frame. Any fade above 0 shows the alternative on
    // the far layer and blends it in on the middle one.
    BackgroundCrossfade += P.UpsideDown == 1 ? 0.02 : -0.02;
    if (BackgroundCrossfade > 1) BackgroundCrossfade = 1;
    if (BackgroundCrossfade < 0) BackgroundCrossfade = 0;
    if (BackgroundCrossfade > 0 && (far || job.Layer == 1)) {
      job.Graphic = job.Alternative;
      if (job.Layer == 1) SetBlend(1, BackgroundCrossfade);
    }
  } else if (type == 12600 && boss->PinchReached != 0 && boss->HitPoints > 0) {
    if (far) job.Graphic = job.Alternative;
  }
}

static void DrawBackgroundPicture(PictureJob job) {
  // Pictures numbered 800 and up never scroll sideways, and a lower wave makes every layer
  // transparent, the far layer included.
  if (job.Picture >= 800) job.Sx = 0;
  if (LowerWave[0] != 0 || LowerWave[1] != 0) job.Transparent = 1;
  ApplyPinchSubstitution(job);
  // The middle layer fades with ChipFade while ChipFade is below 1.5; ResetBlend at the end clears
  // this and any pinch blend.
  if (job.Layer == 1 && ChipFade < 1.5f) SetBlend(1, ChipFade);
  // In a tunnel the main picture is skipped, but the cross-fade below still draws.
  if (TunnelOn == 0) {
    if (BackgroundStretchOn != 0) {
      DrawStretchedBackdrop(job.Graphic);
    } else if (ShaftScrollOn != 0) {
      float p = StageNumber == 17 ? 1.0f : job.Parallax;
      DrawShaftPicture(job.Graphic, job.Picture, (int)ShaftScrollOffset, p, job.Alternative);
      // Only the far layer's draw advances the shaft, by the speed the ambience step set.
      if (job.Layer == 0) ShaftScrollOffset += ShaftScrollSpeed;
    } else {
      DrawWrappedPicture(job.Graphic, job.Picture, job.Sx, job.Sy, job.Parallax, job.Width, job.Transparent, job.Wave);
    }
  }
  // While the cross-fade runs, a layer now showing the neighbour graphic gets its own graphic
  // drawn over it at 1 - fade. At 0.02 the old picture still covers 98 percent, and it vanishes as
  // the fade nears 1.
  if (BackgroundCrossfade > 0) {
    const BackgroundLayerRecord &farLayer = BackgroundLayer[0], &mid = BackgroundLayer[1];
    SetBlend(1, 1 - BackgroundCrossfade);
    if (job.Layer == 0 && job.Graphic == farLayer.NeighbourGraphic)
      DrawWrappedPicture(farLayer.Graphic, job.Picture, job.Sx, job.Sy, job.Parallax, job.Width, 0, job.Wave);
    if (job.Layer == 1 && job.Graphic == mid.NeighbourGraphic)
      DrawWrappedPicture(mid.Graphic, job.Picture, job.Sx, job.Sy, job.Parallax, job.Width, 1, job.Wave);
  }
  ResetBlend();
}

// ---- one layer -----------------------------------------------------------------------

static PictureJob LayerJob(int layer, int sx, int sy, float parallax, WaveParams *wave) {
  // Layer 105 is the special layer, with its own graphic and width. The far layer may take an
  // animated frame and is the only opaque one.
  PictureJob job{};
  job.Layer = layer;
  job.Sx = sx;
  job.Sy = sy;
  job.Parallax = parallax;
  job.Wave = wave;
  if (layer == 105) {
    job.Graphic = SpecialBackground;
    job.Alternative = SpecialBackground;
    job.Picture = 105;
    job.Width = SpecialBackgroundWidth;
    job.Transparent = 1;
    return job;
  }
  const BackgroundLayerRecord &l = BackgroundLayer[layer];
  job.Graphic = layer == 0 ? AnimatedBackgroundFrame(l.Picture, l.Graphic) : l.Graphic;
  job.Alternative = l.NeighbourGraphic;
  job.Picture = l.Picture;
  job.Width = l.Width;
  job.Transparent = layer == 0 ? 0 : 1;
  return job;
}

static void LayerOffsets(int layer, int *sx, int *sy) {
  if (layer == 105) {
    *sx = (int)Camera.X - SpecialLayerOriginX;
    *sy = Camera.Y - SpecialLayerOriginY;
    return;
  }
  *sx = (int)Camera.X - BackgroundLayer[layer].OriginX;
  *sy = Camera.Y - BackgroundLayer[layer].OriginY;
  if (layer == 0 && FarVerticalOffsetOn != 0) *sy += FarVerticalOffset;
}

static void DrawLayerPicture(int layer, int role, const PictureJob &job) {
  // The far picture is skipped while a backdrop scroll is on, and the special layer unless the
  // current screen has it on. Fire light brackets only the far and middle layers.
  if (layer == 0 && (BackdropScroll[0] != 0 || BackdropScroll[1] != 0)) return;
  if (layer == 105 && SpecialLayerOn[0] != 1) return;
  if (layer <= 1) ApplyFireLight(layer, role, job.Picture);
  DrawBackgroundPicture(job);
  if (layer <= 1) EndFireLight(layer, role, job.Picture);
}

// The neighbour picture of a scroll in direction dir (0 left, 1 right, 2 up,
// 3 down), g pixels wide, its left or top edge meeting the current screen.
static void DrawNeighbourSpan(int dir, int bgx, int bgy, int graphic, int g, int r, int transparent) {
  // With the neighbour wave on, the source is widened by twice its total amplitude plus one
  // column; base 30 with extra 0 adds 61 columns.
  int widen = WaveNeighbour.Enabled ? 2 * (WaveNeighbour.BaseAmplitude + WaveNeighbour.ExtraAmplitude) + 1 : 0;
  int b = bgx % 640;
  int gx = bgx % g;
  switch (dir) {
    case 0:
      SetClipRect(0, 0, b + 1, 480);
      DrawWaveGraphic(0, 0, graphic, g - gx, r, g + widen, 480 + r, transparent, 0, 0, &WaveNeighbour);
      // The current screen starts at column b + 1, and the span above ends at
      // its picture's last column: column b takes the neighbour's next
      // column (its first, wrapped), so that the two screens meet.
      DrawGraphicRect(b, 0, graphic, (g - gx + b) % g, r, (g - gx + b) % g + 1, 480 + r, transparent, 0, 0);
      break;
    case 1:
      SetClipRect(b + 640, 0, 640, 480);
      DrawWaveGraphic(gx + 640, 0, graphic, 0, r, 640 + widen, 480 + r, transparent, 0, 0, &WaveNeighbour);
      break;
    case 2: DrawWaveGraphic(0, 0, graphic, 0, r - bgy + 512, 640 + widen, 512, transparent, 0, 0, &WaveNeighbour); break;
    default: DrawWaveGraphic(0, bgy + 512, graphic, 0, r, 640 + widen, -bgy, transparent, 0, 0, &WaveNeighbour); break;
  }
  SetClipRect(0, 0, 640, 480);
}

static void DrawSpecialNeighbour(int dir, int bgx, int bgy) {
  DrawNeighbourSpan(dir, bgx, bgy, SpecialBackground, SpecialBackgroundWidth > 0 ? SpecialBackgroundWidth : 640, 0, 1);
}

// The neighbour screen's picture during a scroll, clipped to the part of the
// screen it already covers; its left or top edge meets the current screen.
static void DrawNeighbourPicture(int layer, int bgx, int bgy) {
  // Play states 7 to 10 are the four scroll directions; any other state draws no neighbour.
  int dir = P.PlayState - 7;  // 0 left, 1 right, 2 up, 3 down
  if (dir < 0 || dir > 3) return;
  if (layer == 105) {
    // The special layer has one picture, 420, shown on the neighbour screen
    // when that screen has the layer on.
    if (SpecialLayerOn[1] == 1) DrawSpecialNeighbour(dir, bgx, bgy);
    return;
  }
  const BackgroundLayerRecord &l = BackgroundLayer[layer];
  int n = l.NeighbourPictures[dir];
  int graphic = l.NeighbourGraphic;
  int g = l.NeighbourWidth > 0 ? l.NeighbourWidth : 640;
  // No neighbour is drawn for pictures 924 to 926, nor for a picture of 800 and up that both
  // screens share. With no neighbour picture, only the far layer falls back to its own, possibly
  // animated, picture.
  if (n == 924 || n == 925 || n == 926) return;
  if (n == l.Picture && n >= 800) return;
  if (n == 0) {
    if (layer != 0 || l.Picture == 0) return;
    graphic = AnimatedBackgroundFrame(l.Picture, l.Graphic);
    g = l.Width > 0 ? l.Width : 640;
  }
  int transparent = layer == 0 ? 0 : 1;
  // A far neighbour picture of 800 and up is shifted by the neighbour's vertical offset when
  // offsets are on.
  int r = (layer == 0 && n >= 800 && FarVerticalOffsetOn != 0) ? FarNeighbourVerticalOffset : 0;
  int b = bgx % 640;
  // The far and middle neighbours are lit in their own role (the far
  // layer's flicker steps here during a scroll).
  int picture = n != 0 ? n : l.Picture;
  if (layer <= 1) ApplyFireLight(layer, 2, picture);
  // When only the neighbour has a reflection wave, its far picture is first drawn whole through
  // that wave, clipped for a sideways scroll, before the span.
  if (layer == 0 && ReflectionWave[1] != 0 && ReflectionWave[0] == 0) {
    if (dir == 0) SetClipRect(0, 0, b + 1, 480);
    if (dir == 1) SetClipRect(b + 640, 0, 640, 480);
    int v0 = FarVerticalOffsetOn != 0 ? FarNeighbourVerticalOffset : 0;
    DrawWaveGraphic(0, 0, l.NeighbourGraphic, 0, v0, l.NeighbourWidth, 480 + v0, 0, 0, 0, &WaveNeighbour);
    SetClipRect(0, 0, 640, 480);
  }
  DrawNeighbourSpan(dir, bgx, bgy, graphic, g, r, transparent);
  if (layer <= 1) EndFireLight(layer, 2, picture);
}

// Interpolates the far picture's vertical offset over 512 rows of bgy. With FarVerticalOffset 100
// and the neighbour's 36, scrolling up gives diff 64 and step 8, so bgy 0 yields 100 and bgy 512
// yields 36. A difference above 512 makes step 0 by integer division, which the check turns into
// 1.
int ScrollingFarOffset(int up, int bgy) {
  int diff = up ? FarVerticalOffset - FarNeighbourVerticalOffset : FarNeighbourVerticalOffset - FarVerticalOffset;
  int step = diff != 0 ? 512 / diff : 512;
  if (step == 0) step = 1;
  return up ? FarNeighbourVerticalOffset + (512 - bgy) / step : FarVerticalOffset - bgy / step;
}

// The current screen's picture during a scroll, clipped to what it still covers.
static void DrawTransitionPicture(int layer, int bgx, int bgy, PictureJob job) {
  int dir = P.PlayState - 7;
  int b = bgx % 640;
  if (dir == 0) SetClipRect(b + 1, 0, 640, 480);
  if (dir == 1) SetClipRect(0, 0, b + 640, 480);
  if (layer == 0 && (dir == 2 || dir == 3) && FarVerticalOffsetOn != 0) {
    // LayerOffsets already added the static far offset, so only the change from it is added here.
    job.Sy += ScrollingFarOffset(dir == 2, bgy) - FarVerticalOffset;
  }
  // Pictures 924 and 925 are drawn unscrolled over the whole screen.
  if (job.Picture == 924 || job.Picture == 925) {
    DrawGraphicRect(0, 0, job.Graphic, 0, 0, 640, 480, job.Transparent, 0, 0);
  } else {
    DrawLayerPicture(layer, 1, job);
  }
  SetClipRect(0, 0, 640, 480);
}

static void DrawBackgroundLayer(int layer, int bgx, int bgy, float parallax) {
  // Nothing is drawn in full darkness unless lights show.
  if (!(Darkness < 1 || LightsInDark != 0)) return;
  int sx, sy;
  LayerOffsets(layer, &sx, &sy);
  PictureJob job = LayerJob(layer, sx, sy, parallax, &WaveCurrent);
  // A non-zero EventCounter means a screen scroll is running; the current picture is then clipped
  // and the neighbour drawn after it.
  if (EventCounter == 0) {
    DrawLayerPicture(layer, 0, job);
    return;
  }
  DrawTransitionPicture(layer, bgx, bgy, job);
  DrawNeighbourPicture(layer, bgx, bgy);
}

// ---- the passes -----------------------------------------------------------------------

static int ObjectLayersLit() { return Darkness < 1 || LightsInDark != 0; }

void DrawBackground(int pass, int dx, int dy) {
  // Play state 2 on its first timer frame draws no background.
  if (P.PlayState == 2 && PlayStateTimer == 0) return;
  // The wave records are rebuilt on every pass, the front pass included.
  ResetWave(WaveCurrent);
  ResetWave(WaveNeighbour);
  SetupWaves();
  int bgx, bgy;
  // During a scroll, offsets are measured from the camera at the scroll's start, so bgx and bgy
  // give the scroll's progress.
  if (EventCounter != 0) {
    bgx = (int)Camera.X - ScrollStartCameraX;
    bgy = Camera.Y - ScrollStartCameraY;
  } else {
    bgx = (int)Camera.X - BackgroundOriginX;
    bgy = Camera.Y - BackgroundOriginY;
  }
  if (pass != 0) {
    // The front pass draws without waves.
    WaveCurrent.Enabled = WaveNeighbour.Enabled = 0;
    DrawBackgroundLayer(2, bgx, bgy, BackgroundLayer[2].Parallax);
    DrawStageOverlays(3, bgx, bgy, dx, dy, &WaveCurrent, &WaveNeighbour);
    return;
  }
  // Stage 3's start screen pins the far layer at parallax 1, and middle picture 160 always uses 6.
  float farParallax = (StageNumber == 3 && StageStartScreenFlag == 1) ? 1.0f : BackgroundLayer[0].Parallax;
  float midParallax = BackgroundLayer[1].Picture == 160 ? 6.0f : BackgroundLayer[1].Parallax;
  EnableWaves(0);
  // Pass order, far to near: overlay group -1, far layer, group 0, special layer, object layers 6
  // to 9, middle layer, group 1, object layer 10, chips, object layers 11 and 12, then group 2.
  DrawStageOverlays(-1, bgx, bgy, dx, dy, &WaveCurrent, &WaveNeighbour);
  DrawBackgroundLayer(0, bgx, bgy, farParallax);
  EnableWaves(1);
  DrawStageOverlays(0, bgx, bgy, dx, dy, &WaveCurrent, &WaveNeighbour);
  if (SpecialLayerOn[0] != 0 || SpecialLayerOn[1] != 0) DrawBackgroundLayer(105, bgx, bgy, SpecialBackgroundFactor);
  if (ObjectLayersLit()) {
    for (int key = 6; key <= 9; key++) DrawObjectLayer(key);
  }
  DrawBackgroundLayer(1, bgx, bgy, midParallax);
  DrawStageOverlays(1, bgx, bgy, dx, dy, &WaveCurrent, &WaveNeighbour);
  if (ObjectLayersLit()) {
    DrawObjectLayer(10);
    DrawChipLayers(0, dx, dy);
    DrawObjectLayer(11);
    DrawObjectLayer(12);
  }
  DrawStageOverlays(2, bgx, bgy, dx, dy, &WaveCurrent, &WaveNeighbour);
}
