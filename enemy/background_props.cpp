// Background lights and props. An anchored object keeps in PreciseX its
// world x plus the camera offset at anchoring (SpawnScrollX) and is placed
// every frame so that it moves on screen by 1/p of the camera's motion. The
// lights, candles and stars are drawn with additive blending at
// BlendParam = Angle (the level) x Multipliers[0] (a flicker or twinkle).
#include "enemy/background_props.h"

#include <cstdlib>

#include "enemy/boss_fight.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "stage/background_layers.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static PlayerRecordData &P = PlayerRecord;

// ---- shared -------------------------------------------------------------------------

int AnchoredX(double preciseX, int spawnScroll, float divisor) {
  if (divisor == 0) divisor = 1.0f;
  int camera = (int)Camera.X;
  return (int)preciseX - (int)((spawnScroll - camera) / divisor) - camera;
}

static float FarParallax() { return BackgroundLayer[BackgroundFar].Parallax; }
static float MiddleParallax() { return BackgroundLayer[BackgroundMiddle].Parallax; }

// A world stop holds the flames when GamePhase is 0, the motion and the
// flicker when it is 0 or less.
static bool StopHoldsFlames() { return WorldStopFlag != 0 && GamePhase == 0; }
static bool StopHolds() { return WorldStopFlag != 0 && GamePhase <= 0; }

// Keeps PreciseX - SpawnScrollX unchanged while making the current camera x the anchor, so this
// frame AnchoredX gives PreciseX - SpawnScrollX for any divisor.
static void Reanchor(EnemySlot &e) {
  e.PreciseX -= e.SpawnScrollX;
  e.SpawnScrollX = (int)Camera.X;
  e.PreciseX += e.SpawnScrollX;
}

// The same re-anchoring in y, against the float Camera.Y.
static void ReanchorY(EnemySlot &e) {
  e.PreciseY -= e.SpawnScrollY;
  e.SpawnScrollY = Camera.Y;
  e.PreciseY += e.SpawnScrollY;
}

// The level falls by 0.015 for five frames and rises by 0.015 for five, a ten-frame cycle with no
// net drift; 0.15 dips to 0.075 and returns.
static void Flicker(EnemySlot &e) {
  e.Multipliers[0] += e.SubCounter % 10 < 5 ? -0.015 : 0.015;
  e.SubCounter++;
  e.BlendParam = e.Angle * e.Multipliers[0];
}

// Each call adds 0.05 up to a cap of 1.0, so a light rises from 0 to full in 20 frames.
static void Brighten(EnemySlot &e) {
  e.Angle += 0.05;
  if (e.Angle > 1.0f) e.Angle = 1.0f;
}

// Two flame effects about the object's centre: r from GetRandom(n) - m,
// each effect's height spread by GetRandom(k) - j over |r| / 2.
static void FlameBurst(const EnemySlot &e, int kind, int n, int m, int y0, int k, int j, int param) {
  // q is half of |r|, with 1 in place of 0 so the division never divides by zero. For r = 10, q =
  // 5, so the random height offset is cut to a fifth; flames far from the centre stay near y0.
  int r = GetRandom(n) - m;
  double q = std::abs(r) * 0.5;
  if (q == 0) q = 1.0;
  for (int i = 0; i < 2; i++) {
    int dy = (int)((GetRandom(k) - j) / q);
    SpawnEffect(kind, 1, e.X + e.Width / 2 + r, y0 + dy, param);
  }
}

// Turns the spawn point into the centre by moving the top-left corner back by half the size.
static void Centre(EnemySlot &e) {
  e.X -= e.Width / 2;
  e.Y -= e.Height / 2;
}

static void SetUpGlow(int slot, int *picture, int width, int height, int nextState) {
  EnemyTable[slot].UpdateGroup = 3;
  SetupEnemy(slot, {.FrameGraphic = picture, .Width = width, .Height = height, .NextState = nextState});
  SetEnemyBlendStretch(slot, 2, 2, 0.0f, -1, -1);
}

// The SpawnScrollX added to PreciseX after the sync is what AnchoredX subtracts back, so the first
// placement starts from the centred x.
static void FinishGlowSetUp(int slot) {
  EnemySlot &e = EnemyTable[slot];
  e.NoDespawn = 1;
  e.NoPhysics = 1;
  e.MovesInWorldStop = 1;
  Centre(e);
  SyncEnemyPos(slot);
  e.ActsInFreeze = 1;
  e.Persistent = 1;
  e.PreciseX += e.SpawnScrollX;
}

// The lights' anchoring before their state: anchored with p while no stage
// event runs; left behind as a world object when one starts. False when
// the frame's position update is skipped.
static void PlaceLight(EnemySlot &e, float eventFreeParallax) {
  // Objects still in set-up, or handed to physics, are not placed here.
  if (e.State == 0 || e.NoPhysics != 1) return;
  float p = 1.0f;
  // Outside events the given parallax applies, and a light left behind (state 5) is re-anchored to
  // the current camera and goes back to state 1.
  if (EventCounter == 0) {
    p = eventFreeParallax;
    if (e.State == 5) {
      Reanchor(e);
      e.State = 1;
    }
  }
  // When an event starts, a state 1 light is handed to physics and this frame's placement is
  // skipped; during events p stays 1.
  if (EventCounter > 0 && e.State == 1) {
    e.State = 5;
    e.NoPhysics = 0;
    return;
  }
  if (!StopHolds()) e.PreciseX += e.SpeedX;
  e.X = AnchoredX(e.PreciseX, e.SpawnScrollX, p);
}

// ---- background lights (4990..5059) ---------------------------------------------------

static int LightFlameKind(int type) {
  // Flame kind by type: below 5000 is 57, 5000..5019 is 64, 5020..5039 is 65, 5040 and above is
  // 66.
  if (type < 5000) return 57;
  if (type < 5020) return 64;
  return type < 5040 ? 65 : 66;
}

static void SetUpLight(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int type = e.TypeId;
  SetUpGlow(slot, &GfxWhiteLight, 256, 256, 5);
  if (type == 5010 || type == 5030 || type == 5050) e.Y -= 32;
  // Draw layer 11 below 5000, 9 for 5000..5039, 10 above.
  e.DrawLayer = type < 5000 ? 11 : (type < 5040 ? 9 : 10);
  e.Angle = 0;
  e.Multipliers[0] = 0.15f;
  FinishGlowSetUp(slot);
}

int UpdateBackgroundLight(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int type = e.TypeId;
  // 4990..5019 use a divisor of 1, 5020..5039 the far layer's parallax, 5040.. the middle layer's.
  PlaceLight(e, type < 5020 ? 1.0f : (type < 5040 ? FarParallax() : MiddleParallax()));
  switch (e.State) {
    case 0: SetUpLight(slot); break;
    case 1:
    case 5:
      // Outside events a lit light may despawn again.
      if (EventCounter == 0) e.NoDespawn = 0;
      if (IsEnemyOffScreen(slot) == 0 && !StopHoldsFlames()) {
        FlameBurst(e, LightFlameKind(type), 27, 13, e.Y + 164, 9, 4, 32);
        Brighten(e);
      }
      break;
    // Fading out takes 0.05 per frame, so from 1.0 the slot is freed after 20 frames.
    case 9:
      if (!StopHoldsFlames()) {
        e.Angle -= 0.05;
        if (e.Angle <= 0) e.FreeFlag = 2;
      }
      break;
    default: break;
  }
  if (!StopHolds()) Flicker(e);
  if (PropsPlacedA == 0) e.NoDespawn = 0;
  return 0;
}

// ---- candles (5060..5063) ---------------------------------------------------------------

static void SetUpCandle(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetUpGlow(slot, &GfxWhiteLight, 64, 64, 1);
  e.Angle = 0;
  e.HistoryX[1] = (int16_t)e.X;  // its x before centring, kept as 16 bits
  e.Multipliers[0] = 0.15f;
  e.DrawLayer = 9;
  e.NoDespawn = 1;
  e.NoPhysics = 1;
  e.MovesInWorldStop = 1;
  Centre(e);
  SyncEnemyPos(slot);
  e.PreciseX += e.SpawnScrollX;
  // 5061 waits in state 22 for the player; 5062 and 5063 start lit in state 2; 5060 keeps the
  // state SetupEnemy gives it.
  if (e.TypeId == 5061) e.State = 22;
  if (e.TypeId == 5062 || e.TypeId == 5063) e.State = 2;
}

// 5060 (state 1) lights with its sound at the candle, 5061 (state 22) with it centred.
static void LightCandle(int slot, bool atCandle) {
  if (atCandle) PlaySoundAtEnemy(StageSound("candle.wav"), slot, -1.0f, -1);
  else PlaySoundEffect(StageSound("candle.wav"), -1.0f, -1);
  EnemyTable[slot].State = 2;
}

// The lit candle's frame; false when a world stop holds its flames (the
// rest of its frame is skipped).
static bool BurnCandle(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Darkness sends the candle to state 9 to dim; GamePhase 2004 frees it; off screen it only skips
  // its flames.
  if (Darkness > 0) {
    e.State = 9;
    return true;
  }
  if (GamePhase == 2004) {
    e.FreeFlag = 2;
    return true;
  }
  if (IsEnemyOffScreen(slot) != 0) return true;
  if (StopHoldsFlames()) return false;
  // A narrow burst: r comes from GetRandom(3) - 1, using flame 65 for 5063 and 68 for the others.
  FlameBurst(e, e.TypeId == 5063 ? 65 : 68, 3, 1, e.Y + e.Height / 2 + 8, 3, 1, 6);
  Brighten(e);
  return true;
}

int UpdateCandle(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Candles always use the far layer's parallax and have no event hand-off.
  if (e.State != 0 && e.NoPhysics == 1) e.X = AnchoredX(e.PreciseX, e.SpawnScrollX, FarParallax());
  switch (e.State) {
    case 0: SetUpCandle(slot); break;
    case 1: {
      if (StopHoldsFlames()) return 0;
      int h = e.HistoryX[1], s = e.SpawnScrollX;
      // Lights once (h + s - 320) / 960 falls below (s - Camera.X) / 1280; after set-up only
      // Camera.X changes in this test.
      if ((h + s - 320) / 960.0 < (s - Camera.X) / 1280.0) LightCandle(slot, true);
      break;
    }
    case 22:
      if (StopHoldsFlames()) return 0;
      // 5061 lights once the player's centre x passes the candle's centre x.
      if ((int)(P.X + P.Width / 2) > e.X + e.Width / 2) LightCandle(slot, false);
      break;
    case 2:
      if (!BurnCandle(slot)) return 0;
      break;
    case 9:
      // Dims by 0.05 a frame, clamped at 0, and relights once neither Darkness nor the tunnel is
      // on.
      if (e.Angle > 0) {
        e.Angle -= 0.05;
        if (e.Angle < 0) e.Angle = 0;
      }
      if (Darkness == 0 && TunnelOn == 0) e.State = 2;
      break;
    default: break;
  }
  // Unlit candles keep Angle 0 from set-up, so they never flicker and their BlendParam is not
  // updated.
  if (!StopHolds() && e.Angle > 0) Flicker(e);
  return 0;
}

// ---- event lights (5070, 5080) ----------------------------------------------------------

static void SetUpEventLight(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Stage 13 uses the pink picture at 80 by 80 with a full level of 1.0; other stages use the
  // white light at 64 by 64 and 0.15.
  bool pink = StageNumber == 13;
  int size = pink ? 80 : 64;
  SetUpGlow(slot, pink ? StagePicture("effect/pink_light.bmp") : &GfxWhiteLight, size, size, 5);
  e.Angle = 0;
  e.Multipliers[0] = pink ? 1.0f : 0.15f;
  e.DrawLayer = 9;
  FinishGlowSetUp(slot);
}

int UpdateEventLight(int slot) {
  EnemySlot &e = EnemyTable[slot];
  PlaceLight(e, FarParallax());
  switch (e.State) {
    case 0: SetUpEventLight(slot); break;
    case 1:
    case 5:
      if (IsEnemyOffScreen(slot) == 0) {
        FlameBurst(e, e.TypeId == 5080 ? 68 : 65, 3, 1, e.Y + e.Height / 2 + 8, 3, 1, 6);
        Brighten(e);
      }
      break;
    case 9:
      // Unlike background lights, the fade here goes on during a world stop.
      e.Angle -= 0.05;
      if (e.Angle <= 0) e.FreeFlag = 2;
      break;
    default: break;
  }
  if (!StopHolds() && e.Angle > 0) Flicker(e);
  if (PropsPlacedA == 0) e.NoDespawn = 0;
  return 0;
}

// ---- the floating eye (6000) and its parts ----------------------------------------------

struct Target {
  int X, Y;
};

static Target PlayerCentre() {
  // Its y is the middle of the player's hit box, not of the picture.
  return {(int)(P.X + P.Width / 2), (int)(P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2)};
}

// The point the eye chases: the player's centre, or in GamePhase 50 one of
// three screen columns at a limited height.
static Target EyeTarget() {
  Target t = PlayerCentre();
  if (GamePhase != 50) return t;
  int cam = (int)Camera.X;
  double sx = t.X + Camera.X;
  // Columns by world x: below 232 goes to 146, below 400 to 314, else 482; world x 300 gives 314,
  // turned back to screen x by subtracting the camera. Heights are clamped to world 240..340, or
  // 140..240 when upside down.
  t.X = (sx < 232 ? 146 : (sx < 400 ? 314 : 482)) - cam;
  int top = P.UpsideDown ? 140 : 240, bottom = P.UpsideDown ? 240 : 340;
  if (t.Y + Camera.Y < top) t.Y = top - Camera.Y;
  if (t.Y + Camera.Y > bottom) t.Y = bottom - Camera.Y;
  return t;
}

// Used at set-up so that only one live 6000 eye remains; a later one frees itself.
static bool OtherEyeExists(int slot) {
  for (int i = 0; i < EnemyTableSize; i++) {
    if (i != slot && EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 6000) return true;
  }
  return false;
}

static void GrowWithBossPinch(EnemySlot &e) {
  // Grows only in GamePhase 50 with the boss at or below its pinch HP; LingerCounter stops growth
  // for good once the scale reaches 2.0.
  if (GamePhase != 50 || e.LingerCounter != 0 || !IsBossPresent()) return;
  const EnemySlot &boss = EnemyTable[BossSlotIndex];
  if (boss.HitPoints > boss.PinchHitPoints) return;
  e.Multipliers[0] += 0.01f;
  if (e.Multipliers[0] > 2.0f) {
    e.Multipliers[0] = 2.0f;
    e.LingerCounter++;
  }
  // At scale 2.0 the eye is 128 by 64.
  e.Width = (int)(64 * e.Multipliers[0]);
  e.Height = (int)(32 * e.Multipliers[0]);
}

static void SetUpEye(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("effect/peye_body.bmp"), .Width = 64, .Height = 32,
                    .Box = {8, 56, 4, 16}});
  SetEnemyBlendStretch(slot, 2, 1, 1.0f, 64, 32);
  e.Angle = 0;
  e.TintR = e.TintG = e.TintB = 0;
  e.Multipliers[0] = 1.0f;
  e.DrawLayer = 9;
  e.SpriteUnmirrored = 1;
  e.NoDespawn = 1;
  // PreciseX and PreciseY hold the eye's centre, with the camera offset added for AnchoredX.
  e.PreciseX = e.PreciseX + e.SpawnScrollX + e.Width / 2;
  e.PreciseY += e.Height / 2;
  e.Persistent = 1;
  e.ActsInFreeze = 1;
  e.NoPhysics = 1;
  e.MovesInWorldStop = 1;
  // Spawns the pupil (6020) and the white (6030), which follow this slot as their Parent.
  SpawnChildEnemy(slot, 6020, 0, 0, 4);
  SpawnChildEnemy(slot, 6030, 0, 0, 4);
}

static double DistanceToEye(const EnemySlot &e, Target t) {
  return CalcDistance(t.X, t.Y, e.X + e.Width / 2, e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2);
}

// The dying eye's flame near its centre; -1 once faded out.
static int FadeEye(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // For width 64, spread is 38 and dx lies about ±19 around the centre; the random height is
  // scaled by |dx| / 2 as in FlameBurst.
  int spread = (int)(0.6 * e.Width);
  int dx = (int)(GetRandom(1 + spread) - 0.3 * e.Width);
  double q = std::abs(dx) * 0.5;
  if (q == 0) q = 1.0;
  int dy = (int)(GetRandom(e.Height / 4) / q);
  SpawnEffect(68, 1, e.X + e.Width / 2 + dx, e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2 + e.Height / 2 + dy,
              spread);
  e.SpeedX = 0;
  e.SpeedY = 0.5;
  // BlendParam drops by 0.005 per frame; the slot is freed once it goes below 0.
  e.BlendParam -= 0.005;
  if (e.BlendParam < 0) {
    e.FreeFlag = 2;
    return -1;
  }
  return 0;
}

static void MoveEye(EnemySlot &e, int slot) {
  // During events the eye is handed to physics and SpawnScrollX holds a ±12 shift for PlayState 7
  // or 8. After the event that shift plus the camera x becomes the new anchor.
  if (EventCounter > 0) {
    e.NoPhysics = 0;
    SyncEnemyPos(slot);
    e.SpawnScrollX = P.PlayState == 7 ? 12 : (P.PlayState == 8 ? -12 : 0);
  } else if (e.NoPhysics == 0) {
    e.SpawnScrollX = (int)(e.SpawnScrollX + Camera.X);
    e.NoPhysics = 1;
    e.PreciseX += e.SpawnScrollX;
  }
  if (e.NoPhysics != 1) return;
  e.PreciseX += e.SpeedX;
  e.X = AnchoredX(e.PreciseX, e.SpawnScrollX, MiddleParallax()) - e.Width / 2;
  e.PreciseY += e.SpeedY;
  // Only x gets parallax; y follows PreciseY directly, centred by half the height.
  e.Y = (int)(e.PreciseY - e.Height / 2);
}

int UpdateFloatingEye(int slot) {
  EnemySlot &e = EnemyTable[slot];
  Target t = EyeTarget();
  // GamePhase 98 or 99 sends a live eye to fade out; otherwise it may grow.
  if (e.State != 0 && e.State != 9 && (GamePhase == 98 || GamePhase == 99)) {
    e.State = 9;
  } else {
    GrowWithBossPinch(e);
  }
  bool phase50 = GamePhase == 50;
  switch (e.State) {
    case 0:
      if (OtherEyeExists(slot)) {
        e.FreeFlag = 2;
        return -1;
      }
      SetUpEye(slot);
      break;
    case 1:
      // TintR and TintG hold the velocity saved when the chase ended and TintB scales it. TintB
      // decays by 0.05 per frame, so the eye coasts to a stop.
      e.TintB -= 0.05;
      if (e.TintB < 0) e.TintB = 0;
      e.SpeedX = e.TintR * e.TintB;
      e.SpeedY = e.TintG * e.TintB;
      // The chase restarts at distance 100, or 30 in GamePhase 50, while it stops within 50 (or
      // 30), so outside phase 50 the eye rests between 50 and 100.
      if (DistanceToEye(e, t) >= (phase50 ? 30 : 100)) e.State = 5;
      break;
    case 5:
      // The chase speed grows by 0.02 per frame up to 5.
      e.TintB += 0.02;
      if (e.TintB > 5.0f) e.TintB = 5.0f;
      AimAtPoint(slot, e.TintB, t.X, t.Y, 1);
      if (DistanceToEye(e, t) < (phase50 ? 30 : 50)) {
        e.TintR = (float)e.SpeedX;
        e.TintG = (float)e.SpeedY;
        e.TintB = 1.0f;
        e.State = 1;
      }
      break;
    case 9:
      if (FadeEye(slot) == -1) return -1;
      break;
    default: break;
  }
  if (e.State != 9) {
    // A wobble added every frame except while fading: ±0.25 swapped every 80 frames in y and every
    // 75 in x.
    e.SpeedY += e.SubCounter % 160 < 80 ? 0.25 : -0.25;
    e.SpeedX += e.SubCounter % 150 < 75 ? 0.25 : -0.25;
    e.SubCounter++;
  }
  MoveEye(e, slot);
  return 0;
}

static const EnemySlot *LiveParent(const EnemySlot &e) {
  // A Parent that is out of range or freed counts as gone, and the part then frees itself.
  if (e.Parent < 0 || e.Parent >= EnemyTableSize || EnemyTable[e.Parent].FreeFlag != 0) return nullptr;
  return &EnemyTable[e.Parent];
}

static void SetUpEyePart(int slot, int *picture, int width, int height, int left, int right, int top, int bottom,
                         int layer) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = picture, .Width = width, .Height = height, .Box = {left, right, top, bottom}});
  SetEnemyBlendStretch(slot, 2, 1, 1.0f, width, height);
  e.DrawLayer = layer;
  e.SpriteUnmirrored = 1;
  e.NoDespawn = 1;
  e.Persistent = 1;
  e.ActsInFreeze = 1;
  e.NoPhysics = 1;
  e.MovesInWorldStop = 1;
}

static void LimitPupil(double &precise, double &speed, int limit) {
  // A limit below 1 acts as a lower bound and 1 or more as an upper one. Limit -4, precise -3 and
  // speed -2 give -5 < -4, so precise becomes -4 and speed 0.
  if ((limit < 1 && precise + speed < limit) || (limit >= 1 && precise + speed > limit)) {
    precise = limit;
    speed = 0;
  }
}

int UpdateEyePupil(int slot) {
  EnemySlot &e = EnemyTable[slot];
  const EnemySlot *eye = LiveParent(e);
  if (eye == nullptr) {
    e.FreeFlag = 2;
    return -1;
  }
  // The Spawn fields hold the eye's centre; PreciseX and PreciseY are the pupil's offset from it.
  e.SpawnScrollX = eye->X + eye->Width / 2;
  e.SpawnScrollY = eye->Y + eye->Height / 2;
  e.BlendParam = eye->BlendParam;
  e.Width = e.Height = eye->Height;
  if (e.State == 0) {
    SetUpEyePart(slot, StagePicture("effect/peye_eye.bmp"), 32, 32, 4, 16, 4, 16, 8);
    e.PreciseX = e.PreciseY = 0;
  } else if (e.State == 1) {
    Target t = PlayerCentre();
    AimAtPoint(slot, eye->Multipliers[0] * 0.1, t.X, t.Y, 1);
    // The pupil may move 6 pixels from the centre at scale 1 and 12 at scale 2, aiming at 0.1
    // times the scale.
    float reach = eye->Multipliers[0] * 6.0f;
    LimitPupil(e.PreciseX, e.SpeedX, CalcPolarComponent(0, e.Angle, reach));
    LimitPupil(e.PreciseY, e.SpeedY, CalcPolarComponent(1, e.Angle, reach));
    e.PreciseX += e.SpeedX;
    e.X = (int)e.PreciseX - e.Width / 2 + e.SpawnScrollX;
    e.PreciseY += e.SpeedY;
    e.Y = (int)e.PreciseY - e.Height / 2 + e.SpawnScrollY;
  }
  return 0;
}

int UpdateEyeWhite(int slot) {
  EnemySlot &e = EnemyTable[slot];
  const EnemySlot *eye = LiveParent(e);
  if (eye == nullptr) {
    e.FreeFlag = 2;
    return -1;
  }
  // The white copies the eye's box and blend each frame, so it grows with it.
  e.X = eye->X;
  e.Y = eye->Y;
  SyncEnemyPos(slot);
  e.BlendParam = eye->BlendParam;
  e.Width = eye->Width;
  e.Height = eye->Height;
  if (e.State == 0) SetUpEyePart(slot, StagePicture("effect/peye_white.bmp"), 64, 32, 0, 0, 0, 0, 7);
  return 0;
}

// ---- star props (6300..6319) -------------------------------------------------------------

static void SetUpStar(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // The last digit sets the size (3..12) and the level, 1 - 0.3 * digit: 1.0, 0.7, 0.4 and 0.1 for
  // digits 0..3. From 4 upward the level is not above 0 and UpdateStarProp skips Twinkle.
  int digit = e.TypeId % 10;
  int size = digit + 3;
  e.Width = size;
  SetUpGlow(slot, StagePicture("effect/star.bmp"), size, size, 5);
  e.DrawLayer = 9;
  e.NoDespawn = 1;
  e.NoPhysics = 1;
  e.MovesInWorldStop = 1;
  Centre(e);
  e.Angle = 1.0f - digit * 0.3f;
  e.Multipliers[0] = 0.5f;
  SyncEnemyPos(slot);
  e.ActsInFreeze = 1;
  e.PreciseX += e.SpawnScrollX;
  e.PreciseY += e.SpawnScrollY;
  e.Persistent = 1;
}

// The star's place; false when it was left behind this frame.
static bool PlaceStar(EnemySlot &e) {
  // Only stars in PlayState 7 or 8 are left behind when an event runs.
  if (e.State == 0 || e.NoPhysics != 1) return true;
  float p = 1.0f;
  if (EventCounter == 0) {
    p = FarParallax();
    if (e.State == 5) {
      Reanchor(e);
      ReanchorY(e);
      e.State = 1;
    }
  }
  if (EventCounter > 0 && e.State == 1 && (P.PlayState == 7 || P.PlayState == 8)) {
    e.State = 5;
    e.NoPhysics = 0;
    return false;
  }
  const BackgroundLayerRecord &far = BackgroundLayer[BackgroundFar];
  // With a far picture of 800 or more, stars are fixed in world space (screen = Precise - Camera).
  // During an event they are left behind when PlayState 9 or 10 leads to a different neighbouring
  // picture.
  if (far.Picture >= 800) {
    bool newPicture = (P.PlayState == 9 && far.NeighbourPictures[2] != far.Picture) ||
                      (P.PlayState == 10 && far.NeighbourPictures[3] != far.Picture);
    if (newPicture && e.State == 1 && EventCounter > 0) {
      e.State = 5;
      e.NoPhysics = 0;
    } else {
      e.X = (int)(e.PreciseX - Camera.X);
      e.Y = (int)(e.PreciseY - Camera.Y);
    }
    return true;
  }
  if (!StopHolds()) e.PreciseX += e.SpeedX;
  e.X = AnchoredX(e.PreciseX, e.SpawnScrollX, p);
  return true;
}

static void Twinkle(int slot) {
  EnemySlot &e = EnemyTable[slot];
  float &level = e.Multipliers[0];
  bool even = e.StateTimer % 2 == 0;
  // SubCounter 0 fades by 0.3 a frame: 1.0, 0.7, 0.4, 0.1, then clamped to 0. At 0, each even
  // frame has a 50 in 100 roll to start brightening; at 1.0 a 10 in 100 roll to fade again.
  if (e.SubCounter == 0) {
    level -= 0.3;
    if (level < 0) {
      level = 0;
      if (even && GetRandom(100) < 50) e.SubCounter = 1;
    }
  } else if (e.SubCounter == 1) {
    level += 0.3;
    if (level > 1.0f) {
      level = 1.0f;
      if (even && GetRandom(100) < 10) e.SubCounter = 0;
    }
  }
  e.StateTimer++;
  e.BlendParam = level * e.Angle;
}

int UpdateStarProp(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (!PlaceStar(e)) return 0;
  if (e.State == 0) SetUpStar(slot);
  if (!StopHolds() && e.Angle > 0 && IsEnemyOffScreen(slot) == 0) Twinkle(slot);
  // 6300..6309 may despawn once PropsPlacedA is 0, and 6310..6319 once PropsPlacedB is 0.
  if ((e.TypeId % 100 < 10 ? PropsPlacedA : PropsPlacedB) == 0) e.NoDespawn = 0;
  return 0;
}
