// Background layers and their codes: the pictures of the three layers, their
// parallax and anchors, and the visual events that a screen's far-layer code
// switches on or off.
#include "stage/background_layers.h"
#include "enemy/enemy_table.h"

#include <cstdio>

#include "boss/boss_assets.h"
#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/music.h"
#include "frame/random.h"
#include "frame/raster.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/graphics.h"
#include "shots/effect.h"
#include "stage/background_draw.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// The three layers, with layer 0 the far layer whose code also carries the visual event. Each
// starts at the default parallax (9, 4, 1.5), and DecodeBackgroundCode overwrites the parallax on
// each current-screen decode.
BackgroundLayerRecord BackgroundLayer[3] = {
    {0, {0, 0, 0, 0}, -1, -1, 9.0f, 0, 0, 0, 0, 0, 0, 0},
    {0, {0, 0, 0, 0}, -1, -1, 4.0f, 0, 0, 0, 0, 0, 0, 0},
    {0, {0, 0, 0, 0}, -1, -1, 1.5f, 0, 0, 0, 0, 0, 0, 0},
};
int32_t BackgroundOriginX = 0, BackgroundOriginY = 0;

uint8_t NeighbourAllWater = 0;
// Each pair holds index 0 for the current screen and index 1 for the neighbour screen reached by a
// scroll. Events decoded with type 0 write index 0, and the others write index 1.
uint8_t GentleWave[2] = {}, LowerWave[2] = {}, BackdropScroll[2] = {}, RippleBand[2] = {}, ReflectionWave[2] = {},
        HeatHaze[2] = {}, SpecialLayerOn[2] = {};
int BackgroundShift[2] = {};
uint8_t CloudBandTop[2] = {}, CloudBandBottom[2] = {};
uint8_t ScrollFogOn = 0;
uint8_t FarVerticalOffsetOn = 0;
int FarVerticalOffset = 0, FarNeighbourVerticalOffset = 0;
float LightningLevel = 0, DarkTint = 0;
uint8_t LightsInDark = 0;
int DarknessMode = -1;
uint8_t HeavyRainFlag = 0;
int RainExclusion = 0, RainWindowMode = 0;
uint8_t RainOnlyInWindow = 0, RainOn = 0;
uint8_t FireBandOn = 0;
float FireBandLevel = 0;
uint8_t LightRingOn = 0;
int LightRingFade = 0, LightRingAnchorX = 0;
uint8_t CloudLayerOn = 0;
uint8_t HighCloudOn = 0;
int HighCloudY = 0;
uint8_t CountdownWindowOn = 0;
int CountdownValue = 0;
int RippleState = 0;
// ChipFade starts at 2 and event 760 lowers it to 1; nothing in this file raises it again.
float ChipFade = 2.0f, BloodWaterLevel = 0, BackgroundCrossfade = 0;
int AmbientBurstKind = 0, AmbientDriftKind = 0, BackgroundEventState = 0;
uint8_t PropsPlacedA = 0, PropsPlacedB = 0;
uint8_t WaveEventLock = 0;
uint8_t AmbientLoopPlaying = 0;

static PlayerRecordData &P = PlayerRecord;
// The type of the code being decoded (0 current screen, else a neighbour).
static int DecodeType = 0;
// Used for a layer when its current-screen code has no parallax digits (q is 0 in
// DecodeBackgroundCode).
static const float DefaultParallax[3] = {9.0f, 4.0f, 1.5f};

// ---- pictures -------------------------------------------------------------------

int GetSecondCharacterPicture(int picture) { return (CharacterMode == 1 && picture == 196) ? 196 : -1; }

// Picture 7 gives "bg007.bmp". Picture 196 gives "bg196_g.bmp" only in character mode 1.
void BackgroundPicturePath(int picture, char *out, int size) {
  if (GetSecondCharacterPicture(picture) != -1) std::snprintf(out, size, "data/graphic/bg/bg%03d_g.bmp", picture);
  else std::snprintf(out, size, "data/graphic/bg/bg%03d.bmp", picture);
}

static void LoadBackgroundPicture(int picture, int *variable) {
  char path[96];
  BackgroundPicturePath(picture, path, sizeof path);
  LoadGraphic(path, variable);
}

// A picture that failed to load has size 0 (never a stale size).
static void QuerySize(int graphic, int *width, int *height) {
  // A non-zero result counts as failure, so the size drops to 0 x 0. RecalculateParallax then
  // takes the width-650-or-less branch and never divides by zero.
  if (QueryImageSize(graphic, width, height) != 0) {
    *width = 0;
    *height = 0;
  }
}

// Copies the layer's current picture into all four neighbour slots, so a scroll in any direction
// starts from the same picture.
void SyncNeighbourPictures(int layer) {
  for (int &n : BackgroundLayer[layer].NeighbourPictures) n = BackgroundLayer[layer].Picture;
}

void SyncAllNeighbourPictures() {
  for (int layer = 0; layer < 3; layer++) SyncNeighbourPictures(layer);
}

void ResetFarVerticalOffsets() {
  FarVerticalOffsetOn = 0;
  FarVerticalOffset = 0;
  FarNeighbourVerticalOffset = 0;
}

// Turns the raw parallax from the code into a per-pixel factor by the picture's width, so it must
// run after the sizes are queried and after a fresh decode. Example: f 4 and width 1280 give (4 -
// 1) * 640 / 640 = 3. Example: f 0.5 and width 1280 give 0.5 * 640 / 1280 = 0.25. Width 700 keeps
// the divisor at 60 or more.
void RecalculateParallax() {
  for (BackgroundLayerRecord &layer : BackgroundLayer) {
    float f = layer.Parallax;
    int w = layer.Width;
    // Narrow pictures, including failed loads of width 0, only lose 1. For example, 9 becomes 8.
    if (w <= 650) f = f - 1;
    else if (f < 1) f = f * 640 / w;
    else f = (f - 1) * 640 / (w - 640);
    layer.Parallax = f;
    // A right-aligned layer is anchored so that its right edge meets the view. With width 1280 and
    // f 3, the origin is Camera.X + 1920.
    layer.OriginX = layer.AlignRight != 0 ? (int)(Camera.X + (w - 640) * f) : (int)Camera.X;
    layer.OriginY = Camera.Y;
  }
  SpecialLayerOriginX = (int)Camera.X;
  SpecialLayerOriginY = Camera.Y;
}

// Any layer other than 0 or 1 reads layer 2's grid.
static int EventCellCode(int layer, int row, int column) {
  if (layer == 0) return GetEventCell0(row, column);
  if (layer == 1) return GetEventCell1(row, column);
  return GetEventCell2(row, column);
}

// Decodes all three layers in order 0, 1, 2. Each decode writes parallax and alignment for its own
// layer and the ones after it, so each layer ends with its own code's values.
static void LoadCurrentCell(int reload, int row, int column) {
  for (int l = 0; l < 3; l++) {
    BackgroundLayerRecord &layer = BackgroundLayer[l];
    int p = DecodeBackgroundCode(EventCellCode(l, row, column), 0, l);
    // p is compared with the picture before it is replaced. The wave phase runs on unchanged only
    // when the far picture stays the same and is numbered 800 or higher; otherwise it takes the
    // neighbour's phase.
    if (l == 0 && !(p == layer.Picture && layer.Picture >= 800)) WaveCurrent.Phase = WaveNeighbour.Phase;
    // -1 clears the layer and its neighbour slots, 0 leaves everything as it was, and a positive
    // picture replaces it.
    if (p == -1) {
      layer.Picture = 0;
      for (int &n : layer.NeighbourPictures) n = 0;
    } else if (p > 0) {
      layer.Picture = p;
      if (reload == 1) {
        LoadBackgroundPicture(p, &layer.Graphic);
        LoadBackgroundPicture(p, &layer.NeighbourGraphic);
      } else {
        // Without reload, the neighbour graphic, which LoadNeighbourCell loaded during the scroll,
        // becomes the current one by a swap with no file read.
        SwapGraphics(&layer.Graphic, &layer.NeighbourGraphic);
      }
      SyncNeighbourPictures(l);
    }
  }
}

// Types 1 to 4 step one screen of cells: 1 goes 20 columns left, 2 goes 20 right, 3 goes 16 rows
// up and 4 goes 16 down. Example: type 3 at row 20, column 40 reads row 4, column 40. Any other
// type indexes outside the tables.
static void LoadNeighbourCell(int type, int row, int column) {
  static const int RowStep[4] = {0, 0, -16, 16};
  static const int ColumnStep[4] = {-20, 20, 0, 0};
  int r = row + RowStep[type - 1];
  int c = column + ColumnStep[type - 1];
  for (int l = 0; l < 3; l++) {
    BackgroundLayerRecord &layer = BackgroundLayer[l];
    int p = DecodeBackgroundCode(EventCellCode(l, r, c), type, l);
    int &slot = layer.NeighbourPictures[type - 1];
    if (p == -1) slot = 0;
    else if (p > 0) slot = p;
    // All four slots share the single NeighbourGraphic, so this reloads the file on every call
    // while the slot holds a picture, even one that has not changed.
    if (slot > 0) LoadBackgroundPicture(slot, &layer.NeighbourGraphic);
  }
}

// The camera runs negative, so Camera.Y -1024 gives row 32 and Camera.X -1280 gives column 40
// (32-pixel cells, truncated). A type outside 0 to 4 loads nothing but still refreshes the sizes.
void LoadBackgroundsForCell(int type, int reload) {
  int row = -(Camera.Y / 32);
  int column = (int)(Camera.X * -0.03125);
  if (type == 0) LoadCurrentCell(reload, row, column);
  else if (type >= 1 && type <= 4) LoadNeighbourCell(type, row, column);
  for (BackgroundLayerRecord &layer : BackgroundLayer) {
    QuerySize(layer.Graphic, &layer.Width, &layer.Height);
    QuerySize(layer.NeighbourGraphic, &layer.NeighbourWidth, &layer.NeighbourHeight);
  }
  // Parallax is recalculated only for the current screen, after the sizes above, because it needs
  // the new widths.
  if (type == 0) RecalculateParallax();
}

// ---- ambient particle bursts -------------------------------------------------

static int NeighbourX0(int type) {
  // Play states 7 and 8 put neighbour effects one screen width (640) to the left or right. Any
  // other state, or the current screen, uses 0.
  if (type == 0) return 0;
  if (P.PlayState == 7) return -640;
  if (P.PlayState == 8) return 640;
  return 0;
}

// Play states 9 and 10 give a vertical offset of one screen height (512) up or down for neighbour
// effects.
static int NeighbourY0(int type) {
  if (type == 0) return 0;
  if (P.PlayState == 9) return -512;
  if (P.PlayState == 10) return 512;
  return 0;
}

// count effects of a kind, each at its own random height on the view's left edge.
static void SpawnAmbientColumn(int effectKind, int count, int x0, int y0, int param) {
  // Every effect in the column shares one x, the left edge shifted by x0 and the camera. Only y
  // varies, through GetRandom(480).
  for (int i = 0; i < count; i++) {
    int x = x0 - (int)Camera.X;
    int y = GetRandom(480) + y0 - Camera.Y;
    SpawnEffect(effectKind, 1, x, y, param);
  }
}

// Spawns 60 + 30 + 15 + 5 = 110 effects in four columns. For kind 2, their parameters are 200,
// 201, 202 and 203.
static void SpawnAmbientSet(int effectKind, int kind, int x0, int y0) {
  static const int Counts[4] = {60, 30, 15, 5};
  for (int i = 0; i < 4; i++) SpawnAmbientColumn(effectKind, Counts[i], x0, y0, kind * 100 + i);
}

// The kind is always recorded. A current-screen event spawns only when no burst was active before,
// so re-entering a screen keeps the particles that came across with it. Neighbour events always
// spawn.
void SpawnAmbientBurst(int type, int kind, int effectKind) {
  int before = AmbientBurstKind;
  AmbientBurstKind = kind;
  if (type == 0 && before != 0) return;
  SpawnAmbientSet(effectKind, kind, NeighbourX0(type), 0);
}

void SpawnAmbientDrift(int type, int kind) {
  int before = AmbientDriftKind;
  AmbientDriftKind = kind;
  if (type == 0 && before != 0) return;
  SpawnAmbientSet(109, kind, NeighbourX0(type), NeighbourY0(type));
}

// Repeating the current kind does nothing. A neighbour code of kind 0 only clears the state.
// Otherwise 15 effects with parameter kind*100 and 10 with kind*100+1 appear, under the same
// current-screen rule as the bursts.
void SetAmbientStreaks(int type, int kind) {
  if (kind == BackgroundEventState) return;
  if (type != 0 && kind == 0) {
    BackgroundEventState = 0;
    return;
  }
  int before = BackgroundEventState;
  BackgroundEventState = kind;
  if (type == 0 && before != 0) return;
  SpawnAmbientColumn(110, 15, NeighbourX0(type), NeighbourY0(type), kind * 100);
  SpawnAmbientColumn(110, 10, NeighbourX0(type), NeighbourY0(type), kind * 100 + 1);
}

// ---- sounds of the events ---------------------------------------------------------

int *AmbientLoopSound() { return StageSound("rain_loop.wav"); }

// Skipped while WorldStopFlag is set. The loop starts at 0.01 and fades up to 0.4.
static void StartFireLoop() {
  if (WorldStopFlag != 0) return;
  int *fire = StageSound("fire_loop.wav");
  PlaySoundEffectLoop(fire, 0.01f, -1);
  StartEffectFade(0.4f, 0.01f, fire);
}

// The fade-out happens only while a gentle-wave flag is up on either screen, and never while
// WaveEventLock holds.
static void FadeOutFireLoopUnlessLocked() {
  if (WaveEventLock != 0) return;
  if (GentleWave[0] != 0 || GentleWave[1] != 0) FadeOutEffect(StageSound("fire_loop.wav"), 0.02f);
}

// AmbientLoopPlaying is set here and only cleared elsewhere; RunResetEvent stops the sound but
// leaves the flag.
static void StartAmbientLoop(float target) {
  PlaySoundEffectLoop(AmbientLoopSound(), 0.01f, -1);
  StartEffectFade(target, 0.01f, AmbientLoopSound());
  AmbientLoopPlaying = 1;
}

static void FadeAmbientLoop(float target) { StartEffectFade(target, 0.01f, AmbientLoopSound()); }

static void FadeOutMusic() { FadeOutSound(-1, 0.02f); }

// ---- props -------------------------------------------------------------------

struct PropPlace {
  int TypeId, X, Y;
};

static void SpawnProp(int typeId, int x, int y) { SpawnEnemy(-1, typeId, x, y, 0, 3); }

// Play states 7 and 8 add the left or right offset to the camera-relative x; any other state uses
// the camera alone.
static int PropBaseX(double left, double right) {
  double x = -Camera.X;
  if (P.PlayState == 7) x += left;
  else if (P.PlayState == 8) x += right;
  return (int)x;
}

// Play states 9 and 10 shift props 501.76 up or down.
static int PropBaseY() {
  double y = -Camera.Y;
  if (P.PlayState == 9) y -= 501.76;
  else if (P.PlayState == 10) y += 501.76;
  return (int)y;
}

// Places 14 props of three types at fixed spots inside one screen, relative to the current or
// neighbour screen chosen by the play state.
static void PlaceProps96() {
  static const PropPlace Props[] = {{6310, 38, 25},   {6310, 48, 315},  {6312, 139, 418}, {6311, 254, 282},
                                    {6310, 376, 67},  {6310, 338, 202}, {6312, 423, 49},  {6310, 560, 58},
                                    {6311, 516, 205}, {6310, 161, 438}, {6310, 299, 472}, {6311, 444, 431},
                                    {6312, 586, 466}, {6310, 611, 309}};
  int bx = PropBaseX(-627.2, 627.2);
  int by = PropBaseY();
  for (const PropPlace &p : Props) SpawnProp(p.TypeId, bx + p.X, by + p.Y);
}

// The x here ignores the play state and follows only the camera; y still takes PropBaseY's
// vertical shift.
static void PlacePropsFixedX(const PropPlace *props, int count) {
  int by = PropBaseY();
  for (int i = 0; i < count; i++) SpawnProp(props[i].TypeId, (int)(props[i].X - Camera.X), by + props[i].Y);
}

static void PlaceProps97() {
  static const PropPlace Props[] = {{6301, 52, 13},   {6300, 98, 121},  {6301, 54, 335},
                                    {6300, 229, 102}, {6301, 182, 251}, {6302, 390, 104},
                                    {6300, 345, 402}, {6302, 430, 171}, {6301, 534, 331}};
  PlacePropsFixedX(Props, 9);
}

static void PlaceProps98() {
  static const PropPlace Props[] = {{6310, 49, 57},   {6311, 77, 159},  {6310, 32, 310},
                                    {6311, 119, 117}, {6312, 234, 271}, {6310, 378, 352},
                                    {6312, 390, 152}, {6310, 479, 143}, {6311, 442, 303}};
  PlacePropsFixedX(Props, 9);
}

static void PlaceProps99() {
  static const PropPlace Props[] = {{6300, 72, 42},   {6301, 142, 64},  {6300, 539, 132}, {6301, 655, 62},
                                    {6302, 693, 114}, {6300, 773, 178}, {6302, 263, 17}};
  // Here the x takes the play-state offsets, while y ignores PropBaseY and uses the camera alone.
  int bx = PropBaseX(-787.2, -12.8);
  for (const PropPlace &p : Props) SpawnProp(p.TypeId, bx + p.X, p.Y - Camera.Y);
}

// Places count props of one type along a row at height y, shifted by ±12.8 in play states 7 and 8.
static void PlacePropRow(int typeId, const int *offsets, int count, int y) {
  int bx = PropBaseX(12.8, -12.8);
  for (int i = 0; i < count; i++) SpawnProp(typeId, bx + offsets[i], y - Camera.Y);
}

// Props placed once per screen visit: the flag set here, the other cleared.
static bool ClaimProps(uint8_t &flag) {
  // Returns true only for the first claim. Later calls fail until an event or the reset clears the
  // flag, so props are not placed twice.
  if (flag != 0) return false;
  flag = 1;
  return true;
}

// ---- the reset event ---------------------------------------------------------------

static void RunResetEvent(int type) {
  // A ring that is on starts fading (2) before the current-screen branch can switch it off.
  if (LightRingOn == 1) LightRingFade = 2;
  if (type == 0) {
    LightRingOn = 0;
    StageAllWater = 0;
    GentleWave[0] = LowerWave[0] = BackdropScroll[0] = SpecialLayerOn[0] = 0;
    CloudBandTop[0] = CloudBandBottom[0] = RippleBand[0] = HeatHaze[0] = 0;
    BackgroundShift[0] = 0;
    ReflectionWave[0] = 0;
    RippleState = 0;
    AmbientBurstKind = 0;
  }
  AmbientDriftKind = 0;
  BackgroundEventState = 0;
  NeighbourAllWater = 0;
  GentleWave[1] = LowerWave[1] = BackdropScroll[1] = SpecialLayerOn[1] = 0;
  CloudBandTop[1] = CloudBandBottom[1] = RippleBand[1] = HeatHaze[1] = 0;
  BackgroundShift[1] = 0;
  ReflectionWave[1] = 0;
  ScoreActive = 0;
  // The loop stops, but the flag stays up until the overlay reset: the rain
  // is seeded once per stage visit, and code 101 still finds it playing.
  if (AmbientLoopPlaying == 1) StopSoundEffect(AmbientLoopSound());
  FadeOutFireLoopUnlessLocked();
  ThunderOn = 0;
  BackgroundCrossfade = 0;
  FireBandOn = 0;
  PropsPlacedA = PropsPlacedB = 0;
  LightsInDark = 0;
  DarknessMode = -1;
  CountdownWindowOn = 0;
  // Far offsets belong to the current screen, so only a current reset zeroes them.
  if (type == 0) ResetFarVerticalOffsets();
}

// On the current screen, no code clears the neighbour's water and wave. For a neighbour with no
// code, it inherits the current screen's water and gentle wave, so those carry across the scroll.
static void RunNoCodeEvent(int type) {
  if (type == 0) {
    NeighbourAllWater = 0;
    GentleWave[1] = 0;
    return;
  }
  if (StageAllWater != 0) NeighbourAllWater = StageAllWater;
  if (GentleWave[0] != 0) GentleWave[1] = GentleWave[0];
}

// ---- events by group ------------------------------------------------------------------

static void RunHeatEvent(bool c) {
  if (c) {
    // The band level restarts at 0 only when the band was off, so an active band keeps its level
    // across screens.
    if (FireBandOn == 0) FireBandLevel = 0;
    FireBandOn = 1;
    HeatHaze[0] = 1;
    HeatHaze[1] = 0;
    BackgroundShift[0] = 0;
  } else {
    HeatHaze[1] = 1;
  }
  BackgroundShift[1] = 0;
  StartFireLoop();
}

// Ripple effects are placed from the camera position at which the scroll began, not the live
// camera.
static void SpawnRippleEffect(int kind, int y) { SpawnEffect(kind, 1, -ScrollStartCameraX, y, 0); }

static void RunRippleEvent(int e, bool c) {
  switch (e) {
    case 101:
      if (c) {
        RippleBand[0] = 1;
        RippleBand[1] = 0;
        RippleState = 1;
      } else {
        RippleBand[1] = 1;
        RippleState = 1;
        // The entry ripple is spawned only in play state 9, one screen (512) above the scroll's
        // starting camera.
        if (P.PlayState == 9) SpawnRippleEffect(103, -512 - ScrollStartCameraY);
      }
      break;
    case 102:
      if (c) {
        BackgroundShift[0] = 5;
        BackgroundShift[1] = 0;
      } else {
        BackgroundShift[1] = 5;
      }
      break;
    case 103:
    case 104:
      if (c) {
        RippleBand[0] = 0;
        // On the current screen, 103 leaves RippleState 2 and 104 leaves 0. Both turn the band
        // off.
        RippleState = e == 103 ? 2 : 0;
      } else {
        RippleState = 0;
        SpawnRippleEffect(104, P.PlayState == 9 ? -576 - ScrollStartCameraY : 448 - ScrollStartCameraY);
      }
      break;
    // Event 105 sets state 2 for either screen type.
    default:  // 105
      RippleState = 2;
      break;
  }
}

static void RunWaveEvent(int e, bool c) {
  // While the lock holds, both wave events are ignored entirely, including their sound.
  if (WaveEventLock != 0) return;
  // Event 300 is the gentle wave alone: it turns the lower wave off and starts the fire loop.
  // Event 301 adds the lower wave and fades the loop out.
  if (e == 300) {
    if (c) {
      GentleWave[0] = 1;
      GentleWave[1] = 0;
      LowerWave[0] = LowerWave[1] = 0;
    } else {
      GentleWave[1] = 1;
    }
    StartFireLoop();
    return;
  }
  FadeOutFireLoopUnlessLocked();
  if (c) {
    GentleWave[0] = 1;
    GentleWave[1] = 0;
    LowerWave[0] = 1;
    LowerWave[1] = 0;
  } else {
    GentleWave[1] = 1;
    LowerWave[1] = 1;
  }
}

static void RunThunderEvent(int e, bool c) {
  switch (e) {
    case 360:
      ThunderOn = 0;
      if (c) {
        CloudBandTop[0] = CloudBandBottom[0] = 0;
        PlayBgm(52, -1, 0);
        FadeInSound(-1, 0.001f);
        // In play state 2, the current screen's 360 moves the player to x 64 of the screen.
        if (P.PlayState == 2) P.X = 64 - Camera.X;
      } else {
        CloudBandTop[1] = CloudBandBottom[1] = 0;
        FadeOutSound(-1, 0.03f);
      }
      break;
    case 393:
    case 396:
      ThunderOn = 0;
      LightsInDark = 1;
      // 393 gives darkness mode 0 and 396 gives mode 1. Both keep the thunder off.
      DarknessMode = e == 393 ? 0 : 1;
      break;
    case 394:
    case 395:
      ThunderOn = 1;
      LightsInDark = 1;
      // 394 and 395 are the same two darkness modes with thunder on. The current screen also
      // resets the lightning level and sets the dark tint to full.
      DarknessMode = e == 394 ? 1 : 0;
      if (c) {
        LightningLevel = 0;
        DarkTint = 1.0f;
        CloudBandBottom[0] = 0;
      } else {
        CloudBandBottom[1] = 0;
      }
      break;
    case 397:
      SpawnAmbientDrift(DecodeType, 1);
      CountdownWindowOn = 0;
      break;
    default: {  // 398, 399: one cloud band on, the other off
      // 398 turns the top band on and the bottom off, and 399 does the reverse. On the current
      // screen, LightsInDark also drops.
      uint8_t *on = e == 398 ? CloudBandTop : CloudBandBottom;
      uint8_t *off = e == 398 ? CloudBandBottom : CloudBandTop;
      if (c) {
        on[0] = 1;
        on[1] = 0;
        off[0] = 0;
        LightsInDark = 0;
      } else {
        on[1] = 1;
        off[1] = 0;
      }
      DarknessMode = -1;
      break;
    }
  }
}

static void RunRainEvent(int e, bool c) {
  switch (e) {
    case 700:
      HandleGimmickCode(150, 0, 0, 0);
      HandleGimmickCode(101, 0, 0, 0);
      LightningLevel = 0;
      RainOnlyInWindow = 0;
      RainExclusion = RainWindowMode = 0;
      HeavyRainFlag = 0;
      ThunderOn = 1;
      StartAmbientLoop(0.6f);
      FarVerticalOffsetOn = 1;
      // Each of 700, 702 and 802 writes its far offset to the current or neighbour slot, and
      // ScrollingFarOffset blends the two during a vertical scroll.
      if (c) FarVerticalOffset = 64;
      else FarNeighbourVerticalOffset = 64;
      break;
    case 701:
      HeavyRainFlag = 0;
      ThunderOn = 0;
      FadeAmbientLoop(0.2f);
      if (c) {
        ResetFarVerticalOffsets();
        HandleGimmickCode(101, 0, 0, 0);
        RainExclusion = RainWindowMode = 0;
        RainOnlyInWindow = 1;
      } else {
        HandleGimmickCode(101, 0, 0, 0);
        RainWindowMode = 1;
        // The neighbour's exclusion is set only while RainOn is 0.
        if (RainOn == 0) RainExclusion = 1;
      }
      break;
    case 702:
      LightningLevel = 0;
      HeavyRainFlag = 0;
      ThunderOn = 1;
      FadeAmbientLoop(0.6f);
      FarVerticalOffsetOn = 1;
      if (c) {
        FarVerticalOffset = 0;
        HandleGimmickCode(101, 0, 0, 0);
        RainExclusion = 0;
        RainOnlyInWindow = 0;
      } else {
        FarNeighbourVerticalOffset = 0;
        if (RainOn == 0) {
          HandleGimmickCode(101, 0, 0, 0);
          RainExclusion = 1;
        }
      }
      break;
    case 703:
      HeavyRainFlag = 0;
      ThunderOn = 0;
      FadeAmbientLoop(0.2f);
      if (c) {
        ResetFarVerticalOffsets();
        HandleGimmickCode(102, 0, 0, 0);
        RainExclusion = RainWindowMode = 0;
        RainOnlyInWindow = 0;
      } else {
        RainExclusion = 2;
      }
      break;
    case 704:
      HeavyRainFlag = 0;
      ThunderOn = 0;
      FadeOutEffect(AmbientLoopSound(), 0.02f);
      if (c) {
        HandleGimmickCode(102, 0, 0, 0);
        RainExclusion = RainWindowMode = 0;
      } else if (RainOnlyInWindow == 1) {
        RainWindowMode = 2;
      } else {
        RainWindowMode = 0;
        RainExclusion = 2;
      }
      break;
    default:  // 705
      HandleGimmickCode(101, 0, 0, 0);
      HeavyRainFlag = 0;
      FadeAmbientLoop(0.2f);
      if (c) ThunderOn = 0;
      break;
  }
}

static void RunReflectionEvent(int e, bool c) {
  static const int Left804[5] = {-82, -236, -391, -549, -722};
  static const int Right805[5] = {1198, 1044, 889, 731, 1371};
  switch (e) {
    case 800:
    case 801:
      PropsPlacedA = 0;
      FarVerticalOffsetOn = 1;
      if (c) {
        ReflectionWave[0] = 1;
        ReflectionWave[1] = 0;
        // 800 gives a far offset of 16 and 801 gives 0. Both free PropsPlacedA so that a later 804
        // or 805 can place its row.
        FarVerticalOffset = e == 800 ? 16 : 0;
      } else {
        ReflectionWave[1] = 1;
        FarNeighbourVerticalOffset = e == 800 ? 16 : 0;
      }
      break;
    case 802:
      FarVerticalOffsetOn = 1;
      if (c) {
        FarVerticalOffset = 128;
      } else {
        FarNeighbourVerticalOffset = 128;
        HighCloudOn = 1;
        HighCloudY = -640;
      }
      break;
    case 803:
      FarVerticalOffsetOn = 1;
      if (c) FarVerticalOffset = 256;
      else FarNeighbourVerticalOffset = 256;
      break;
    default:  // 804, 805
      if (c) {
        ReflectionWave[0] = 0;
        ResetFarVerticalOffsets();
      }
      ReflectionWave[1] = 0;
      // 804 places five props of type 5020 at height 276 from the left-hand table, and 805 from
      // the right-hand one, once per claim.
      if (ClaimProps(PropsPlacedA)) PlacePropRow(5020, e == 804 ? Left804 : Right805, 5, 276);
      break;
  }
}

static void LoadFarGraphic(const char *path) { LoadGraphic(path, &BackgroundLayer[0].Graphic); }

// Events of the picture, light, fog and prop groups; false when e is unlisted.
static bool RunOtherEvent(int e, bool c, int picture, int type) {
  static const int Row610[5] = {762, 921, 1080, 1241, 1402};
  static const int Row611[6] = {121, 280, 439, 600, -40, -201};
  switch (e) {
    case 1:
      // The claim is taken before the picture test, so a screen with a picture other than 340
      // still uses up PropsPlacedA.
      if (ClaimProps(PropsPlacedA) && picture == 340) {
        SpawnProp(5070, (int)(157 - Camera.X), 104 - Camera.Y);
        SpawnProp(5070, (int)(476 - Camera.X), 104 - Camera.Y);
      }
      return true;
    case 96:
      PropsPlacedA = 0;
      if (ClaimProps(PropsPlacedB)) PlaceProps96();
      return true;
    case 97:
      PropsPlacedB = 0;
      if (ClaimProps(PropsPlacedA)) PlaceProps97();
      return true;
    case 98:
      // Placed like 97's, but under the other flag (as 96's are).
      PropsPlacedA = 0;
      if (ClaimProps(PropsPlacedB)) PlaceProps98();
      return true;
    case 99:
      SpecialLayerOn[c ? 0 : 1] = 1;
      PropsPlacedB = 0;
      if (ClaimProps(PropsPlacedA)) PlaceProps99();
      return true;
    case 140:
      if (c) {
        LoadFarGraphic("data/graphic/bg/bg307_cruel.bmp");
        LoadGraphic("data/graphic/effect/short_ice.bmp", &BackgroundLayer[2].Graphic);
      }
      RunHeatEvent(c);
      return true;
    case 160:
      if (!c) FadeOutMusic();
      return true;
    case 199: BloodWaterLevel = 0; return true;
    case 200:
      if (c) AmbientBurstKind = 0;
      return true;
    case 201:
    case 202:
      // 201 and 202 give burst kinds 1 and 2 with effect 107. In play state 2, the current
      // screen's 202 also stops the music.
      SpawnAmbientBurst(type, e - 200, 107);
      if (e == 202 && !c) FadeOutMusic();
      if (e == 202 && c && P.PlayState == 2) StopBgm();
      return true;
    case 260:
      if (c) LoadGraphic("data/graphic/bg/bg919_cruel.bmp", &BackgroundLayer[0].NeighbourGraphic);
      else FadeOutMusic();
      return true;
    case 297: BackgroundEventState = 0; return true;
    case 298:
    case 299:
      if (BackgroundEventState == 0) SetAmbientStreaks(type, e == 298 ? 2 : 1);
      return true;
    case 400:
      if (c) {
        StageAllWater = 1;
        NeighbourAllWater = 0;
        BackdropScroll[0] = 0;
      } else {
        NeighbourAllWater = 1;
        BackdropScroll[1] = 0;
      }
      return true;
    case 401:
      if (c) {
        StageAllWater = 0;
        BackdropScroll[0] = 1;
        BackdropScroll[1] = 0;
      } else {
        NeighbourAllWater = 0;
        BackdropScroll[1] = 1;
      }
      return true;
    case 460:
      SpecialLayerOn[c ? 0 : 1] = 1;
      if (!c) FadeOutMusic();
      return true;
    case 500:
    case 501:
      LightRingOn = 1;
      if (c) {
        LightRingFade = 0;
      } else {
        LightRingFade = 1;
        // The neighbour anchor is 640 left of the camera for 500 and 2560 right of it for 501.
        LightRingAnchorX = e == 500 ? (int)Camera.X - 640 : (int)Camera.X + 2560;
      }
      return true;
    case 502:
      if (LightRingOn != 0) {
        LightRingFade = 2;
        // The ring fades on either screen type, but only the current screen switches it off at
        // once.
        if (c) LightRingOn = 0;
      }
      CloudLayerOn = 1;
      return true;
    case 540:
      if (c) LoadGraphic("data/graphic/bg/bg851.bmp", &BackgroundLayer[0].NeighbourGraphic);
      return true;
    case 560:
      if (c) {
        LoadFarGraphic("data/graphic/bg/bg934_cruel.bmp");
        LoadGraphic("data/graphic/bg/bg467_cruel.bmp", &BackgroundLayer[1].Graphic);
        LoadGraphic("data/graphic/bg/bg934.bmp", &BackgroundLayer[2].NeighbourGraphic);
      } else {
        FadeOutMusic();
      }
      return true;
    case 599: SpecialLayerOn[c ? 0 : 1] = 1; return true;
    case 600:
      FogOverlayOn = 1;
      ScrollFogOn = 1;
      return true;
    case 601:
      FogOverlayOn = 1;
      ScrollFogOn = 0;
      return true;
    case 602:
      ScrollFogOn = 0;
      if (c) FogOverlayOn = 0;
      return true;
    case 610:
      if (ClaimProps(PropsPlacedA)) PlacePropRow(5080, Row610, 5, 232);
      return true;
    case 611:
      if (ClaimProps(PropsPlacedA)) PlacePropRow(5080, Row611, 6, 734);
      return true;
    case 640:
      if (c) LoadFarGraphic("data/graphic/bg/bg069_cruel.bmp");
      return true;
    case 660: return true;
    case 699:
      if (c) LoadBossAssets(-2, 0);
      return true;
    case 760:
      ChipFade = 1.0f;
      if (!c) FadeOutMusic();
      return true;
    case 840:
      FarVerticalOffsetOn = 1;
      if (c) {
        FarVerticalOffset = 0;
        LoadFarGraphic("data/graphic/bg/bg926_cruel.bmp");
        HighCloudOn = 1;
        HighCloudY = 362;
      } else {
        FarNeighbourVerticalOffset = 0;
      }
      return true;
    case 901:
      if (c) {
        ScoreActive = 1;
        // Only the current screen's 901 starts the countdown at 300.
        CountdownValue = 300;
      }
      return true;
    case 940:
      if (c) LoadFarGraphic("data/graphic/bg/bg099_cruel.bmp");
      return true;
    default: return false;
  }
}

// The order of the tests matters. An event of 0, or one no group lists, falls through to the code
// test: code 0 runs the no-code event, and any other code, such as -5 (event 0), runs the reset.
static void RunBackgroundEvent(int e, int code, int type, int picture) {
  bool c = type == 0;
  if (e == 100) RunHeatEvent(c);
  else if (e >= 101 && e <= 105) RunRippleEvent(e, c);
  else if (e == 300 || e == 301) RunWaveEvent(e, c);
  else if (e == 360 || (e >= 393 && e <= 399)) RunThunderEvent(e, c);
  else if (e >= 700 && e <= 705) RunRainEvent(e, c);
  else if (e >= 800 && e <= 805) RunReflectionEvent(e, c);
  else if (e != 0 && RunOtherEvent(e, c, picture, type)) return;
  else if (code == 0) RunNoCodeEvent(type);
  else RunResetEvent(type);
}

// ---- decoding ---------------------------------------------------------------------

int DecodeBackgroundCode(int code, int type, int layer) {
  // Codes are read as negative digit fields: -code = q*10000000 + align*1000000 + event*1000 +
  // picture. Example: -41123007 gives parallax 0.4, alignment 1, event 123 and picture 7.
  if (layer < 0 || layer > 2) return 0;
  if (type == 0) {
    int q = code < 0 ? -code / 10000000 : 0;
    // Only current-screen decodes set the parallax, and they set it for this layer and every later
    // one. A missing q restores each layer's default.
    for (int l = layer; l < 3; l++) BackgroundLayer[l].Parallax = q != 0 ? q / 10.0f : DefaultParallax[l];
  }
  int align = (code / -1000000) % 10;
  for (int l = layer; l < 3; l++) BackgroundLayer[l].AlignRight = align;
  // Layers 1 and 2 run no events. A positive code or one below -1 gives its last three digits,
  // while 0 (keep) and -1 (clear) pass through unchanged.
  if (layer != 0) {
    if (code > 0) return code % 1000;
    if (code < -1) return (-code) % 1000;
    return code;
  }
  // C++ remainders keep the sign, so on the far layer any negative code ending in 001, such as
  // -5001, yields -1 (clear) rather than picture 1.
  int picture = code % 1000 == -1 ? -1 : (-code) % 1000;
  if (code > 0) picture = code % 1000;
  // A positive far code has a negative event field. That field is never listed, so the code runs
  // the reset.
  int event = (-code / 1000) % 1000;
  // Stored before the events run so that event 397 can pass the screen type to the drift spawn.
  DecodeType = type;
  RunBackgroundEvent(event, code, type, picture);
  return picture;
}
