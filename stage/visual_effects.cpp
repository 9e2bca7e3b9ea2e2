// The stage's small visual effects and the resets of its visual state.
#include "stage/visual_effects.h"

#include "enemy/aux_objects.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_slot.h"
#include "frame/draw.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "stage/ambience.h"
#include "stage/background_draw.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/game_screen.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/overlays.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Each record starts with Idle set to 1 (its sixth field), so nothing of it is updated or drawn
// until a spawn call claims it through Start.
SmallEffect PlayerDust = {0, 0, 0, 0, 0, 1, 0};
SmallEffect PlayerPuff = {0, 0, 0, 0, 0, 1, 0};
SmallEffect PlayerBubble = {0, 0, 0, 0, 0, 1, 0};
uint8_t CoverGridOn = 0;
int CoverGridTimer = 0;
int CoverGridSteps = 0;
CoverGridCell CoverGrid[CoverGridCells] = {};
uint8_t FallingParticlesOn = 0, BossParticlesOn = 0;
// Handle that LoadGraphic fills in StartFallingParticles and that StopFallingParticles passes to
// UnloadGraphic; it holds -1 until the first load.
int FallingParticleGraphic = -1;

// Every effect below reads the player's position, size, facing and flip state through this
// reference to PlayerRecord.
static PlayerRecordData &P = PlayerRecord;

// ---- the ring of lights ---------------------------------------------------

void DrawRingGimmick() {
  // The ring is drawn only while LightRingOn is exactly 1; any other value skips the whole draw.
  if (LightRingOn != 1) return;
  int d = LightRingAnchorX - (int)Camera.X;
  // The spacing u grows by one pixel for every ten pixels of d past 1280, and the integer division
  // truncates toward zero: d = 1580 gives 60, d = 1280 gives 30, d = 1275 gives 30, d = 980 gives
  // 0. The angle below stays 0.785 for every d from 0 to 1279 and jumps to 1.785 at 1280.
  int u = (d - 1280) / 10 + 30;
  // The line turns by whole radians: d / 1280 is an integer quotient.
  float a = (float)(d / 1280 + 0.7853982);
  float alpha = 1.0f;
  // Fade 1 raises alpha by 0.02 per EventCounter step, so it reaches 1 at a count of 50. Fade 2
  // runs the other way, from 1 down to 0 at 50. Any other value keeps alpha at 1.
  if (LightRingFade == 1) alpha = (float)(EventCounter * 0.02);
  else if (LightRingFade == 2) alpha = (float)(1 - EventCounter * 0.02);
  // The filter is switched for the five draws only and set back to 0 after the loop, together with
  // the blend.
  SetDrawFilter(2);
  for (int k = 0; k < 5; k++) {
    const LightSprite &s = LightSprites[k];
    // Radii of -2u, -u, 0, u and 2u put the five sprites on one line through the screen centre,
    // with k = 2 at the centre itself. With u = 30 they sit 60 and 30 pixels to either side.
    float radius = (float)((k - 2) * u);
    // The polar offset is added to the screen centre (320, 240), and half the sprite's draw size
    // is taken off so that each sprite is centred on its point.
    int x = CalcPolarComponent(0, a, radius) + 320 - s.DrawWidth / 2;
    int y = CalcPolarComponent(1, a, radius) + 240 - s.DrawHeight / 2;
    SetBlend(2, alpha);
    // A sprite with no Picture pointer is drawn with image -1.
    int image = s.Picture ? *s.Picture : -1;
    DrawGraphicRectFlipped(x, y, image, s.CellColumn * s.CellWidth, s.CellRow * s.CellHeight,
                           (s.CellColumn + 1) * s.CellWidth, (s.CellRow + 1) * s.CellHeight, s.DrawWidth,
                           s.DrawHeight, 1, 0, 0, 0);
  }
  ResetBlend();
  SetDrawFilter(0);
}

// Tests the box against the player's centre in screen terms (player position plus camera).
// PlayState 7 and 8 compare along x, and 9 and 10 compare along y. For example, in state 8 a box
// whose x is left of the centre gives 1. Every other state gives 0.
int IsParticleOnOtherScreen(int mode, int x, int y, int w, int h) {
  double cx = P.X + Camera.X + P.Width / 2;
  double cy = P.Y + Camera.Y + P.Height / 2;
  int r = 0;
  switch (P.PlayState) {
    case 7: r = x + w > cx; break;
    case 8: r = x < cx; break;
    case 9: r = y + h > cy; break;
    case 10: r = y < cy; break;
    default: r = 0; break;
  }
  // Mode 2 inverts the answer, so in that mode the states outside 7 to 10 give 1. Any other mode
  // returns the test as it is.
  if (mode == 2) r = !r;
  return r;
}

// ---- the player's small effects -------------------------------------------

static bool Start(SmallEffect &fx) {
  // A running effect is never restarted. While the record is busy, the spawn call that asked for
  // it does nothing.
  if (fx.Idle == 0) return false;
  fx.Idle = 0;
  fx.Counter = 0;
  fx.Frame = 0;
  fx.Facing = P.Facing;
  return true;
}

void SpawnPlayerDust() {
  if (!Start(PlayerDust)) return;
  // With Facing 1 the dust sits at the player's X. With Facing -1 it moves right by 2 * (Width -
  // 32), which is 32 pixels for a width of 48.
  PlayerDust.X = (int)P.X + (1 - P.Facing) * (P.Width - 32);
  // When the player is upside down the dust is placed at the player's top edge, otherwise 64
  // pixels below it.
  PlayerDust.Y = (int)P.Y + (P.UpsideDown ? 0 : 64);
  PlayerDust.Alpha = 1.0f;
}

void StartPlayerPuffAt(int x, int y, int facing) {
  if (!Start(PlayerPuff)) return;
  PlayerPuff.X = x;
  PlayerPuff.Y = y;
  // This overrides the player's facing that Start copied, so the puff can face away from the
  // player.
  PlayerPuff.Facing = facing;
}

void SpawnPlayerPuff() {
  int y = P.UpsideDown ? (int)P.Y + P.Height - 36 : (int)P.Y + 20;
  // The x works out to the player's centre minus 24 for Facing 1, and the centre plus 8 for Facing
  // -1.
  StartPlayerPuffAt((int)P.X + P.Width / 2 - 16 * P.Facing - 8, y, P.Facing);
}

void SpawnPlayerBubbles() {
  if (!Start(PlayerBubble)) return;
  PlayerBubble.X = (int)P.X + P.Width / 2 - 8;
  PlayerBubble.Y = (int)P.Y + 56;
}

// The bubble rises 2 pixels per update while swaying. It goes idle once its 16 x 16 box is wholly
// off the 640 x 480 screen, or once the medium test at its box centre gives anything other than 9.
static void StepBubble() {
  SmallEffect &b = PlayerBubble;
  b.Y -= 2;
  // Counter is read before it is incremented, so the first five steps go right, the next five go
  // left, and the pattern repeats.
  b.X += b.Counter % 10 < 5 ? 1 : -1;
  b.Counter++;
  double sx = b.X + Camera.X;
  int sy = b.Y + Camera.Y;
  if (sx + 16 < 0 || sx >= 640 || sy + 16 < 0 || sy >= 480) b.Idle = 1;
  else if (GetMediumAtBoxCentre(b.X, b.Y, 2, 14, 2, 14, 1, 0, 0) != 9) b.Idle = 1;
}

// Dust frames change every 6 updates: counts 1-6 give frame 0, 7-12 give frame 1, and 13 on stay
// at frame 2. Alpha loses 0.05 per update from 1.0, so the dust goes idle after about 20 updates.
// The puff shows frames 0-2 over counts 1-21 and goes idle at count 22.
void UpdatePlayerSmallEffects() {
  if (PlayerDust.Idle == 0) {
    PlayerDust.Counter++;
    PlayerDust.Frame = (PlayerDust.Counter - 1) / 6;
    if (PlayerDust.Frame > 2) PlayerDust.Frame = 2;
    PlayerDust.Alpha -= 0.05;
    if (PlayerDust.Alpha <= 0) PlayerDust.Idle = 1;
  }
  if (PlayerPuff.Idle == 0) {
    PlayerPuff.Counter++;
    if (PlayerPuff.Counter > 21) PlayerPuff.Idle = 1;
    PlayerPuff.Frame = (PlayerPuff.Counter - 1) / 7;
  }
  if (PlayerBubble.Idle == 0) StepBubble();
}

void DrawPlayerSmallEffects() {
  int cx = (int)Camera.X;
  int flip = P.UpsideDown ? 1 : 0;
  if (PlayerDust.Idle == 0) {
    const SmallEffect &d = PlayerDust;
    // The float alpha (0 to 1) becomes a raw 0-255 level. The blend goes back to (0, 255) right
    // after this draw, so the later draws are not faded.
    SetBlendRaw(1, (int)(d.Alpha * 255));
    // The sheet's cells are 32 pixels wide, and Frame picks the column. The last two arguments
    // pass Facing == 1 and the upside-down flag.
    DrawGraphicRect(d.X + cx, d.Y + Camera.Y, GfxSlidingEffect, 32 * d.Frame, 0, 32 * d.Frame + 32, 32, 1,
                    d.Facing == 1, flip);
    SetBlendRaw(0, 255);
  }
  // The puff blinks: it is drawn for DrawInterval counts and then hidden for as many. With
  // DrawInterval 2, counts 0-1 and 4-5 are drawn, while 2-3 are not.
  if (PlayerPuff.Idle == 0 && PlayerPuff.Counter % (2 * DrawInterval) < DrawInterval) {
    const SmallEffect &s = PlayerPuff;
    DrawGraphicRect(s.X + cx, s.Y + Camera.Y, GfxSweat, 32 * s.Frame, 0, 32 * s.Frame + 32, 16, 1, s.Facing == 1,
                    flip);
  }
  if (PlayerBubble.Idle == 0) {
    DrawGraphicRect(PlayerBubble.X + cx, PlayerBubble.Y + Camera.Y, GfxBubble, 0, 0, 16, 16, 1, 0, 0);
  }
}

// ---- the cover grid ---------------------------------------------------------

// The k-th cell of a clockwise inward walk from the top-left corner.
static int SpiralCellIndex(int k) {
  // Each ring takes the top row left to right, the right column down, the bottom row right to
  // left, then the left column up, and the walk then moves one cell inward. On the 18 x 12 grid, k
  // 0-17 is the top row, k 18 is index 35, and k 56 opens the next ring at index 19.
  int left = 0, top = 0, right = CoverGridColumns - 1, bottom = CoverGridRows - 1;
  while (left <= right && top <= bottom) {
    int width = right - left + 1, height = bottom - top + 1;
    if (k < width) return top * CoverGridColumns + left + k;
    k -= width;
    // The single-row and single-column breaks stop a thin last ring from being counted twice. A k
    // past all 216 cells ends the loop and returns -1.
    if (height == 1) break;
    if (k < height - 1) return (top + 1 + k) * CoverGridColumns + right;
    k -= height - 1;
    if (width == 1) break;
    if (k < width - 1) return bottom * CoverGridColumns + right - 1 - k;
    k -= width - 1;
    if (k < height - 2) return (bottom - 1 - k) * CoverGridColumns + left;
    k -= height - 2;
    left++;
    top++;
    right--;
    bottom--;
  }
  return -1;
}

void CoverSpiralCell(int k) {
  int index = SpiralCellIndex(k);
  // A k past the grid is ignored. A hit sets the cell's Open to 0.
  if (index >= 0) CoverGrid[index].Open = 0;
}

int StepCoverGrid(int t) {
  // If the boss is present with no hit points left, or the player's Life is 0 or less, the call
  // returns -1 before any other test and covers nothing.
  if ((IsBossPresent() && EnemyTable[BossSlotIndex].HitPoints <= 0) || P.Life <= 0) return -1;
  // t = 0 starts the count again. Once all 216 cells are counted, the call just returns the count.
  if (t == 0) CoverGridSteps = 0;
  else if (CoverGridSteps >= CoverGridCells) return CoverGridSteps;
  // A cell is covered only on multiples of 15 outside 1546-2249, and t = 0 itself counts. So 1545
  // covers a cell, 1560 through 2235 do not, and the next one is at 2250.
  if (t % 15 != 0 || (t >= 1546 && t <= 2249)) return CoverGridSteps;
  PlaySoundEffect(StageSound("hurry.wav"), -1.0f, -1);
  CoverSpiralCell(CoverGridSteps);
  CoverGridSteps++;
  return CoverGridSteps;
}

// ---- the falling particles ----------------------------------------------------

void StartFallingParticles() {
  // Positions and speeds are randomised only on the first start. A second call while the particles
  // are on keeps them as they are but runs LoadGraphic again.
  if (FallingParticlesOn == 0) {
    // The camera position at the start is saved together with the new positions.
    ParticleCameraX = Camera.X;
    ParticleCameraY = Camera.Y;
    for (int i = 0; i < 3; i++) {
      for (int j = 0; j < ParticleLayerCount[i]; j++) {
        ParticleRecord &d = FallingParticles[i][j];
        d.X = (float)GetRandom(640);
        d.Y = (float)GetRandom(480);
        // Worked numbers: a random value of 10 gives a Drift of (1.0 + 0.5) * -6 = -9. For layer i
        // = 1, a random value of 10 gives a Fall of (1 + 6 + 6) * 3 = 39. Each deeper layer adds
        // 18 to the fall speed.
        d.Drift = (float)((GetRandom(50) * 0.1 + 0.5) * -6);
        d.Fall = (float)((GetRandom(30) * 0.1 + 6 * i + 6) * 3);
      }
    }
  }
  // BossParticlesOn must be set before this call, because it picks which picture is loaded.
  LoadGraphic(BossParticlesOn == 1 ? "data/graphic/effect/rain.bmp" : "data/graphic/shot/weapon07.bmp",
              &FallingParticleGraphic);
  FallingParticlesOn = 1;
}

int StopFallingParticles() {
  // The graphic is unloaded only while the particles are on. Both flags are cleared in either
  // case, and the function always returns 0.
  if (FallingParticlesOn == 1) UnloadGraphic(&FallingParticleGraphic);
  BossParticlesOn = 0;
  FallingParticlesOn = 0;
  return 0;
}

// ---- the resets -----------------------------------------------------------------

static void ResetWave(WaveParams &w) {
  w.Enabled = 0;
  w.BaseAmplitude = 0;
  w.ExtraAmplitude = 0;
  w.Frequency = 0.0f;
  w.StripHeight = 10;
  w.Speed = 0.0f;
  w.FirstRow = -1;
  w.LastRow = -1;
  w.Alternate = 0;
  w.Phase = 0.0f;
}

static void ResetMotionFlags() {
  TunnelLevel = 0;
  ShaftScrollOffset = 0;
  ShaftScrollSpeed = 0;
  StageFrameCounter = 0;
  ShakeFlag = 0;
  LightningLevel = 0;
  ShakeTimer = 0;
  WhiteFlashB = 0;
  ShakeAmplitude = 0;
  BackgroundStretchOn = 0;
  TunnelOn = 0;
  ShaftScrollOn = 0;
  FogOverlayOn = 0;
  RedFogOverlayOn = 0;
  ThunderOn = 0;
  LightningStrike = 0;
  WhiteFlashBStart = 0;
  HeavyRainFlag = 0;
}

static void ResetCounters() {
  RiverScroll = 0;
  FinalBackdropZoom = 0;
  AmbientBurstKind = 0;
  AmbientDriftKind = 0;
  // The non-zero values here and in ResetLayerEvents (ChipFade 2.0, FireLight 1.0, DarknessMode
  // -1) are their reset states.
  ChipFade = 2.0f;
  BackgroundEventState = 0;
  FallingParticlesOn = 0;
  CellSoundLatch = 0;
  CoverGridOn = 0;
  CoverGridTimer = 0;
  CountdownWindowOn = 0;
  AnimClock = 0;
  CloudScroll = 0;
  ThunderTimer = 0;
  FogScroll = 0;
  BackdropScrollCounter = 0;
  BossHurtVoiceUsed = 0;
  ElevatorState = 0;
  FinalBackdropFlag = 0;
  FinalBackdropState = 0;
  FinalBackdropSwap = 0;
  SceneCounter = 0;
  HighCloudOn = 0;
}

static void ResetLayerEvents() {
  for (int i = 0; i < 2; i++) {
    RippleBand[i] = 0;
    HeatHaze[i] = 0;
    BackgroundShift[i] = 0;
    ReflectionWave[i] = 0;
  }
  FireLight = 1.0f;
  FireBandOn = 0;
  IceFloorOn = 0;
  HeatHazeDrift = 0;
  RippleState = 0;
  PropsPlacedA = 0;
  PropsPlacedB = 0;
  LightsInDark = 0;
  FireBandLevel = 0;
  DarknessMode = -1;
  BackgroundCrossfade = 0;
  WhiteFlashA = 0;
  WhiteFlashC = 0;
  BloodWaterLevel = 0;
  DarkTint = 0;
  FadeOverlayAlpha = 0;
}

// HandleGimmickCode(102) runs before ResetCounters and ResetLayerEvents, so any variable of theirs
// that it sets ends up reset again. The flags from ResetMotionFlags are cleared before it runs.
void ResetStageVisuals() {
  ResetMotionFlags();
  HandleGimmickCode(102, 0, 0, 0);
  ResetCounters();
  ResetLayerEvents();
  ResetWave(WaveCurrent);
  ResetWave(WaveNeighbour);
  ResetWave(ReadyWave);
}

// This shares some flags with ResetStageVisuals (lightning, fog, shake, thunder, falling
// particles). It also clears the rain, the cloud layer, the ring of lights, the curtain and the
// score.
void ResetStageOverlays() {
  ScrollFogLevel = 0;
  CloudLayerOn = 0;
  LightningLevel = 0;
  FogOverlayOn = 0;
  ScrollFogOn = 0;
  RedFogOverlayOn = 0;
  RainOn = 0;
  AmbientLoopPlaying = 0;
  FallingParticlesOn = 0;
  LightRingOn = 0;
  ShakeFlag = 0;
  CurtainGap = 0;
  for (int i = 0; i < 2; i++) {
    LowerWave[i] = 0;
    BackdropScroll[i] = 0;
    SpecialLayerOn[i] = 0;
    CloudBandTop[i] = 0;
    CloudBandBottom[i] = 0;
  }
  ThunderOn = 0;
  LightningStrike = 0;
  // The range loop clears every element of LightningBolt, whatever its length.
  for (int &v : LightningBolt) v = 0;
  ScoreActive = 0;
}
