// The dash boss's shots (kinds 400-450) in the stage bosses' shot function:
// its hanging blades (400-419), the sweeps of its pinch dash (420, 430), the
// short invisible strike box of its wind-up (440) and the fading picture
// that falls in its intro (450).
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "frame/character_mode.h"
#include "stage/stage_load.h"

// Runs the dash boss's shot kinds; each is set up on its Phase 0 call and then moved by Timer.
// UpdateDashBossShots routes 400-419, 420, 430, 440 and 450 to their handlers and returns 0 for
// any other kind. Blades dart out, hang still and then fly off; sweeps rise or fall until a turn
// frame and then shoot sideways; the strike box lasts a few frames; the intro picture falls and
// fades out.
static int EndShot(ShotSlot &s) {
  s.FreeFlag = 2;
  return -1;
}

// ---- 400-419: the blades --------------------------------------------------------------

static int Blade(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  // Kinds 410-419 climb as they move.
  bool climbs = kind >= 410;
  if (s.Phase == 0) {
    // At setup the damage is 6 in CharacterMode 1 and 0 otherwise; either way it becomes 4 on
    // Timer 1.
    InitShot(shot, {.Width = 32, .Height = 32, .Box = {4, 28, 4, 28}, .Damage = CharacterMode == 1 ? 6 : 0,
                    .SpriteTable = StagePicture("shot/s400.bmp")});
    SetShotBlend(shot, 1, 1, 0.8f);
    SetShotPhase(shot, 1);
    return 0;
  }
  if (s.Timer < 10) {
    if (s.Timer == 1) s.Damage = 4;
    if (climbs) {
      // Direction 1 gives 14 and Direction 0 gives -14. Climbers dart at twice the speed and gain
      // 1 of upward speed each frame.
      s.SpeedX = 28 * s.Direction - 14;
      s.SpeedY -= 1;
    } else {
      s.SpeedX = 14 * s.Direction - 7;
    }
  } else if (s.Timer < 50) {
    // Still from Timer 10 to 49; from Timer 50 the blade moves at ±7, and climbers keep rising by
    // 0.25 a frame.
    s.SpeedX = 0;
    s.SpeedY = 0;
  } else {
    s.SpeedX = 14 * s.Direction - 7;
    if (climbs) s.SpeedY -= 0.25;
  }
  // The picture toggles every 5 frames.
  s.Frame = (s.Timer / 5) % 2;
  return 0;
}

// ---- 420, 430: the sweeps -----------------------------------------------------------

static void SweepOffsets(ShotSlot &s) {
  // Row 1, used while moving vertically, shifts the picture by (-8, 8); row 0 shifts it by (-4,
  // 0).
  s.DrawOffsetX = s.Row == 0 ? -4 : -8;
  s.DrawOffsetY = s.Row == 0 ? 0 : 8;
}

static int Sweep(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 96, .Height = 96, .Box = {32, 64, 30, 74}, .Damage = 6,
                    .SpriteTable = StagePicture("shot/s420.bmp")});
    s.Piercing = 1;
    SetShotPhase(shot, 1);
    SweepOffsets(s);
    return 0;
  }
  // 420 rises at 0.84 until Timer 25, and 430 falls at 0.96 until Timer 50. On the turn frame the
  // vertical speed stops and the sideways speed of ±14 is set once and then kept.
  int turn = kind == 420 ? 25 : 50;
  if (s.Timer < turn) {
    s.SpeedY = kind == 420 ? -0.84 : 0.96;
    s.Row = 1;
  } else if (s.Timer == turn) {
    s.SpeedY = 0;
    s.Row = 0;
    s.SpeedX = 28 * s.Direction - 14;
  }
  SweepOffsets(s);
  return 0;
}

// ---- 440: the strike box ----------------------------------------------------------------

static int StrikeBox(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    // The hit box covers only the right half of the 128-pixel width.
    InitShot(shot, {.Width = 128, .Height = 48, .Box = {64, 128, 0, 48}, .Damage = 4});
    s.Piercing = 1;
    SetShotPhase(shot, 1);
    return 0;
  }
  if (s.Timer > 5) s.FreeFlag = 2;  // flagged: it still hits this frame
  return 0;
}

// ---- 450: the intro's falling picture ------------------------------------------------------

static int FallingPicture(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Vx = -1, .Vy = -1, .Width = 64, .Height = 32, .SpriteTable = StagePicture("enemy/e10450.bmp")});
    SetShotBlend(shot, 1, 1, 1.0f);
    s.DrawLayer = 14;
    SetShotPhase(shot, 1);
    return 0;
  }
  // Falls under 0.115 of gravity while fading at 0.02 a frame, or 0.04 once below half alpha.
  s.SpeedY += 0.115;
  s.Alpha -= 0.02;
  if (s.Alpha < 0.5f) s.Alpha -= 0.02;
  if (s.Alpha <= 0) return EndShot(s);
  return 0;
}

int UpdateDashBossShots(int shot, int kind, int *result) {
  if (kind >= 400 && kind <= 419) *result = Blade(shot, kind);
  else if (kind == 420 || kind == 430) *result = Sweep(shot, kind);
  else if (kind == 440) *result = StrikeBox(shot);
  else if (kind == 450) *result = FallingPicture(shot);
  else return 0;
  return 1;
}
