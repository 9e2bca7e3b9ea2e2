// The wall boss's shots in the fortress bosses' shot function: its eye
// (1000), the spit that splits at the player's column (1002) with its two
// halves (1003, 1004), and the wall picture laid over the boss until the
// fight (1010).
#include "enemy/enemy_slot.h"
#include "frame/sound.h"
#include "frame/pacing.h"
#include "shots/shot_kinds_common.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/player.h"
#include "stage/stage_load.h"

// Routes each wall-boss kind from UpdateWallBossShots to its routine, which returns 0 while the
// shot lives and -1 once EndShot has set FreeFlag to 2. The eye and the wall picture look up their
// boss through ShotOwner every frame and copy its position and facing while anchored. The picture
// ends when the boss State becomes 1, and the eye only attacks in that State. The eye moves from
// phase 0 to 3 and then to 1, the last step waiting for GamePhase 50. P is the player record that
// the eye and the spit aim by.
static PlayerRecordData &P = PlayerRecord;

static int EndShot(ShotSlot &s) {
  s.FreeFlag = 2;
  return -1;
}

// Half opacity for DrawInterval frames of every 3 × DrawInterval.
static void Flicker(ShotSlot &s) {
  // When DrawInterval is 0 the period is 0, so the guard keeps full opacity instead of taking a
  // modulo by zero; with DrawInterval 2 the period is 6 and timers 0–1 of each 6 draw at half
  // opacity.
  int period = 3 * DrawInterval;
  s.Alpha = (period > 0 && s.Timer % period < DrawInterval) ? 0.5f : 1.0f;
}

// ---- 1000: the eye ----------------------------------------------------------------

static void EyeFollowsPlayer(ShotSlot &s) {
  // Steers toward the player's box centre at 0.5 a frame, and an equal centre counts as moving
  // down. Steering stops once s.Y + Camera.Y is under 32 going up or over 400 going down.
  int eyeCentre = s.Y + s.Height / 2;
  int playerCentre = (int)(P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2);
  if (eyeCentre > playerCentre) s.SpeedY = s.Y + Camera.Y < 32 ? 0 : -0.5;
  else s.SpeedY = s.Y + Camera.Y > 400 ? 0 : 0.5;
}

static void EyePhase(int shot, const EnemySlot &boss) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Centred = 0, .Width = 64, .Height = 64, .Box = {0, 32, 24, 40}, .Damage = 8,
                    .SpriteTable = StagePicture("enemy/e11000_eye.bmp")});
    SetShotBlend(shot, 1, 2, 0.0f);
    s.StaysOffScreen = 1;
    s.Protected = 1;
    s.DrawLayer = 11;
    SetShotPhase(shot, 3);
    s.MovesInWorldStop = 0;
    s.Piercing = 1;
    return;
  }
  if (s.Phase == 3) {
    // During GamePhase 40 opacity rises 0.01 a frame, capped at 1. GamePhase 50 moves the eye to
    // phase 1, where Eye stops pinning it to the boss.
    if (GamePhase == 40) {
      s.Alpha += 0.01;
      if (s.Alpha > 1.0f) s.Alpha = 1.0f;
    }
    if (GamePhase == 50) SetShotPhase(shot, 1);
    return;
  }
  if (s.Phase == 1 && boss.State == 1) {
    if (s.Timer % 100 == 10) {
      SpawnShotAhead(shot, 1002, 32, 32, 4);  // the spit sounds even when the table is full
      PlaySoundAtEnemyShot(StageSound("wall_shot_1.wav"), shot, -1.0f, -1);
    }
    EyeFollowsPlayer(s);
  }
}

static int Eye(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  const EnemySlot *boss = ShotOwner(shot);
  if (boss == nullptr || boss->FreeFlag != 0) return EndShot(s);
  EyePhase(shot, *boss);
  // Outside boss State 1 the speeds are zeroed, so speeds left from earlier steering don't keep
  // moving the eye.
  if (boss->State != 1) s.SpeedX = s.SpeedY = 0;
  // The boss's BlinkTimer picks the picture. With DrawInterval 2 the cycle is 5, so values 0–2
  // show the plain eye and 3–4 show the _d picture.
  bool plain = boss->BlinkTimer % (2 * DrawInterval + 1) < DrawInterval + 1;
  s.SpriteTable = StagePicture(plain ? "enemy/e11000_eye.bmp" : "enemy/e11000_eye_d.bmp");
  if (s.Phase == 0 || s.Phase == 3) {
    s.X = boss->X + 105;
    s.Y = boss->Y + 125;
    SyncShotPosition(shot);
    s.Direction = boss->Facing;
  } else if (s.Timer % 10 < 5) {
    s.Alpha -= 0.1;
    if (s.Alpha < 0) s.Alpha = 0;
  } else {
    s.Alpha += 0.1;
    if (s.Alpha > 1.0f) s.Alpha = 1.0f;
  }
  return 0;
}

// ---- 1002-1004: the spit and its halves ----------------------------------------------

static int Spit(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Vx = 3, .Width = 64, .Height = 64, .Box = {16, 48, 16, 48}, .Damage = 3,
                    .SpriteTable = StagePicture("shot/s1002.bmp")});
    SetShotBlendCell(shot, 2, 9999, 1.0f, 64, 64);
    s.DrawLayer = 16;
    SetShotPhase(shot, 1);
    s.MovesInWorldStop = 0;
  } else if (s.Phase == 1) {
    s.Frame = (s.Timer / 4) % 2;
    // Splits once the player's centre x is at or below the spit's centre x. The stopped spit loses
    // its damage, so only the two halves can hurt.
    if (P.X + P.Width / 2 <= s.X + s.Width / 2) {
      SetShotPhase(shot, 2);
      s.SpeedX = s.SpeedY = 0;
      s.Damage = 0;
      SpawnShotAhead(shot, 1003, 32, 32, 4);
      SpawnShotAhead(shot, 1004, 32, 32, 4);
      PlaySoundAtEnemyShot(StageSound("wall_shot_2.wav"), shot, -1.0f, -1);
    }
  } else if (s.Phase == 2) {
    s.Frame = (s.Timer / 4) % 2;
    s.SpeedX = s.SpeedY = 1.0;
    // Shrinks by 2 per frame, so the 64-wide spit ends after 32 frames of phase 2.
    s.Width -= 2;
    s.Height -= 2;
    if (s.Width <= 0) return EndShot(s);
  }
  Flicker(s);
  return 0;
}

static int SpitHalf(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Vy = -3, .Width = 64, .Height = 64, .Box = {28, 36, 16, 48}, .Damage = 3,
                    .SpriteTable = StagePicture("shot/s1002.bmp")});
    // 1004 negates the vertical speed, so the two halves leave in opposite vertical directions.
    if (kind == 1004) s.SpeedY = -s.SpeedY;
    SetShotBlend(shot, 1, 9999, 1.0f);
    s.DrawLayer = 16;
    SetShotPose(shot, 1, 0);
    SetShotPhase(shot, 1);
    s.MovesInWorldStop = 0;
  }
  Flicker(s);
  return 0;
}

// ---- 1010: the wall picture ----------------------------------------------------------

static int WallPicture(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  const EnemySlot *boss = ShotOwner(shot);
  if (s.Phase == 0) {
    int w = boss != nullptr ? boss->Width : 0, h = boss != nullptr ? boss->Height : 0;
    InitShot(shot, {.Centred = 0, .Width = w, .Height = h, .SpriteTable = StagePicture("enemy/e11000_wall.bmp")});
    s.StaysOffScreen = 1;
    s.KeepOnClear = 1;
    SetShotPhase(shot, 1);
    s.DrawLayer = 10;
  } else if (s.Phase == 1 && boss != nullptr && boss->State == 1) {
    s.FreeFlag = 2;
  }
  if (boss == nullptr) return 0;
  s.X = boss->X;
  s.Y = boss->Y;
  SyncShotPosition(shot);
  s.Direction = boss->Facing;
  return 0;
}

// ---- dispatch ----------------------------------------------------------------------

// The wall boss's kinds; 1 when the kind is one of them (result in *result).
int UpdateWallBossShots(int shot, int kind, int *result) {
  switch (kind) {
    case 1000: *result = Eye(shot); return 1;
    case 1002: *result = Spit(shot); return 1;
    case 1003:
    case 1004: *result = SpitHalf(shot, kind); return 1;
    case 1010: *result = WallPicture(shot); return 1;
    default: return 0;
  }
}
