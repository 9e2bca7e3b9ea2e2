// The scythe boss's shots in the fortress bosses' shot function: the thrown
// scythe (1201), the falling blade (1210) with its full-screen glow (1211)
// and falling ghosts (1223), the screen-wide sweep (1220), rising ghosts
// (1222), the spinning swing (1230), the rings (1240, 1241), the blade part
// (1245), the copies of the spinning small form (1250) and the pieces of the
// defeat (1246, 1260).
#include "enemy/enemy_slot.h"
#include "frame/angle.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "shots/effect_spawn.h"
#include "shots/shot_kinds_common.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/ambience.h"
#include "stage/geometry.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_load.h"

static const double Pi = 3.141592653589793;

// Short alias for the player record, read for aiming and pushing.
static PlayerRecordData &P = PlayerRecord;

static int EndShot(ShotSlot &s) {
  s.FreeFlag = 2;
  return -1;
}

static void TurnBy(ShotSlot &s, double step) {
  // Direction 1 turns by +step and any other Direction by -step, so the sprites spin in mirror
  // image.
  s.Angle += s.Direction == 1 ? step : -step;
  WrapAngleOnce(s.Angle);
}

static void Fall(ShotSlot &s) {
  // Gravity of 13/120, about 0.108 per frame. From rest it reaches the cap of 18 in 167 frames.
  s.SpeedY += 13.0 / 120;
  if (s.SpeedY > 18) s.SpeedY = 18;
}

static int PlayerCentreX() { return (int)(P.X + P.Width / 2); }

// ---- 1201: the thrown scythe ------------------------------------------------------------

static int ThrownScythe(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 64, .Height = 64, .Box = {16, 48, 16, 48}, .SpriteTable = StagePicture("shot/s1200.bmp")});
    // Direction is forced to 1 whatever the spawner set.
    s.Direction = 1;
    SetShotBlendAngle(shot, 3, 2, 1.0f, 0);
    s.SpriteUnmirrored = 1;
    SetShotPhase(shot, 1);
  } else {
    // The target, the player's centre X and the middle of the player's box, is taken once at Timer
    // 1 and kept in CellWidth and CellHeight. During the blinking warning the scythe creeps toward
    // it at speed 1.
    if (s.Timer == 1) {
      s.CellWidth = PlayerCentreX();
      s.CellHeight = (int)(P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2);
      AimShotAtPoint(shot, 1.0, s.CellWidth, s.CellHeight, 2);
    }
    if (s.Timer < 80) SetShotBlink(shot, s.Timer, 2 * DrawInterval + 1, DrawInterval + 1);
    // At frame 80 the scythe becomes visible, deals 2 damage and re-aims at speed 12 at the stored
    // point, not at where the player is now.
    if (s.Timer == 80) {
      s.Hidden = 0;
      s.BlendMode = 1;
      s.Damage = 2;
      AimShotAtPoint(shot, 12.0, s.CellWidth, s.CellHeight, 2);
    }
  }
  // Runs on every frame, including setup, with no Direction sign, so the sound plays every 10
  // frames and the spin never changes with Direction.
  if (s.Timer % 10 == 0) PlaySoundAtEnemyShot(StageSound("scythe_swing_light.wav"), shot, -1.0f, -1);
  s.Angle += 0.5f;
  WrapAngleOnce(s.Angle);
  if (IsShotOffScreen(shot)) return EndShot(s);
  return 0;
}

// ---- 1210, 1211: the falling blade and its glow --------------------------------------------

static int FallingBlade(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Centred = 0, .Vy = 10, .Width = 320, .Height = 960, .Box = {130, 190, 80, 900}, .Damage = 8,
                    .SpriteTable = StagePicture("shot/s1210.bmp")});
    SetShotBlendCell(shot, 2, 1, 1.0f, 160, 480);
    // Centred on the player's X at spawn, and placed a further 240 above the view beyond its own
    // 960-pixel height.
    s.X = PlayerCentreX() - s.Width / 2;
    s.Y = -240 - s.Height - Camera.Y;
    SyncShotPosition(shot);
    // Screen shake runs for the blade's whole fall and is cleared only on the frame it ends.
    ShakeFlag = 1;
    s.StaysOffScreen = 1;
    SetShotPhase(shot, 1);
    SpawnShotAhead(shot, 1211, 0, 0, 4);
    s.DrawLayer = 16;
    s.Piercing = 1;
    return 0;
  }
  if (s.Phase == 1) {
    int centre = s.X + s.Width / 2;
    // While PlayState is 0, the player gets dust and a push of 4 on every frame; the sign depends
    // on which side of the blade's centre the player is.
    if (P.PlayState == 0) {
      SpawnFloorDust(centre);
      P.PushedFlag = 1;
      PushPlayerHorizontally(ApplyFacingSign(4.0, PlayerCentreX() < centre ? 1 : 0), 0, 0, 0);
    }
    // Every 6 frames a falling ghost appears at 32 plus GetRandom(256) across the blade's width.
    if (s.Timer % 6 == 0) {
      PlaySoundEffect(StageSound("zuva_big.wav"), -1.0f, -1);
      SpawnShotAhead(shot, 1223, 32 + GetRandom(256), 0, 4);
    }
  }
  if (s.Y + Camera.Y >= 480) {
    ShakeFlag = 0;
    return EndShot(s);
  }
  return 0;
}

static int BladeGlow(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  // The phases run 1, then 3, then 2: a fade-in at 0.01 per frame to 0.8 (about 80 frames), a hold
  // of over 80 frames, then an equal fade-out.
  switch (s.Phase) {
    case 0:
      InitShot(shot, {.Centred = 0, .Width = 16, .Height = 16, .Box = {0, 16, 0, 16},
                      .SpriteTable = StagePicture("effect/saver_light.bmp")});
      s.StaysOffScreen = 1;
      s.FullScreen = 1;
      s.DrawLayer = 14;
      SetShotBlend(shot, 1, 2, 0.0f);
      SetShotPhase(shot, 1);
      s.Piercing = 1;
      break;
    case 1:
      s.Alpha += 0.01;
      if (s.Alpha > 0.8) {
        s.Alpha = 0.8f;
        SetShotPhase(shot, 3);
      }
      break;
    case 3:
      if (s.Timer > 80) SetShotPhase(shot, 2);
      break;
    case 2:
      s.Alpha -= 0.01;
      if (s.Alpha < 0) return EndShot(s);
      break;
    default: break;
  }
  return 0;
}

// ---- 1220: the sweep -----------------------------------------------------------------------

static int Sweep(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  // All work happens at setup; after that the sweep just flies at Vx 40.
  if (s.Phase != 0) return 0;
  InitShot(shot, {.Vx = 40, .Width = 640, .Height = 32, .Box = {100, 540, 4, 28}, .Damage = 4,
                  .SpriteTable = StagePicture("shot/s1220.bmp")});
  SetShotBlend(shot, 2, 2, 1.0f);
  s.CellWidth = 64;
  s.CellHeight = 32;
  s.SpriteUnmirrored = 1;
  // Direction 0 starts at view X 960, past the right edge. Direction 1 starts at -960, with its
  // right edge at -320.
  s.X = (int)(960 - 1920 * s.Direction - Camera.X);
  SyncShotPosX(shot);
  SetShotPhase(shot, 1);
  return 0;
}

// ---- 1222, 1223: ghosts --------------------------------------------------------------------

static int Ghost(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    bool rising = kind == 1222;
    int *picture = StagePicture(rising ? "effect/ghost.bmp" : "effect/ghost2.bmp");
    // The size is random: GetRandom(3) + 4 steps of 16 in width, and up to 6 choices of 32-pixel
    // steps in height for falling ghosts.
    int w = (GetRandom(3) + 4) * 16;
    int h = (GetRandom(rising ? 3 : 6) + 4) * 32;
    int frame = GetRandom(2);
    double vy = rising ? -15 : 30;
    InitShot(shot, {.Vy = vy, .Width = w, .Height = h, .Box = {4, 12, 100, 500}, .SpriteTable = picture});
    s.Frame = frame;
    SetShotBlend(shot, 2, 2, 0.8f);
    s.CellWidth = 64;
    s.CellHeight = 128;
    s.Y = rising ? 480 - Camera.Y : -(s.Height + Camera.Y);
    SyncShotPosY(shot);
    s.SpriteUnmirrored = 1;
    SetShotPhase(shot, 1);
    s.DrawLayer = 17;
    return 0;
  }
  // Flickers between 0.4 and 0.8 every DrawInterval frames.
  s.Alpha = s.Timer % (2 * DrawInterval) < DrawInterval ? 0.4f : 0.8f;
  if (kind == 1222 ? s.Y + s.Height + Camera.Y < 0 : s.Y + Camera.Y >= 480) return EndShot(s);
  return 0;
}

// ---- 1230: the spinning swing ----------------------------------------------------------------

static int SpinningSwing(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  const EnemySlot *boss = ShotOwner(shot);
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 300, .Height = 300, .Box = {32, 268, 32, 268}, .Damage = 4,
                    .SpriteTable = StagePicture("enemy/e11220.bmp")});
    SetShotBlendAngle(shot, 3, 1, 1.0f, 0);
    // Direction 1 starts at 0, from SetShotBlendAngle. Direction 0 starts half a step short of a
    // full turn, so both finish after 15 steps of 2π/15.
    if (s.Direction == 0) s.Angle = (float)(TwoPi - TwoPi / 30);
    s.Piercing = 1;
    SetShotPhase(shot, 1);
  } else {
    if (s.Direction == 1) {
      s.Angle += TwoPi / 15;
      if (s.Angle > TwoPi) {
        s.Angle = (float)TwoPi;
        s.FreeFlag = 2;
      }
    } else {
      s.Angle -= TwoPi / 15;
      if (s.Angle < 0) {
        s.Angle = 0;
        s.FreeFlag = 2;
      }
    }
    // Arc effects are spawned for the first 15 frames with indexes 0 to 14.
    if (s.Timer <= 15) SpawnEffectArc(shot, s.Timer - 1, 3, 80, s.Direction);
  }
  // If the boss leaves state 2, the swing is freed, but this path returns 0 rather than -1.
  if (boss == nullptr || boss->State != 2) s.FreeFlag = 2;
  return 0;
}

// ---- 1240, 1241: rings -------------------------------------------------------------------------

static int Ring(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    // The spawn position is saved as the fixed centre before InitShot, so later resizing can
    // recentre on it.
    s.HistoryX[0] = s.X;
    s.HistoryY[0] = s.Y;
    InitShot(shot, {.Width = 256, .Height = 256, .SpriteTable = StagePicture("enemy/e11230.bmp")});
    SetShotBlendCell(shot, 2, 1, 1.0f, 256, 256);
    SetShotPhase(shot, 1);
    if (kind == 1241) s.Alpha = 0;
    s.Piercing = 1;
    return 0;
  }
  if (s.Phase == 1) {
    if (kind == 1240) {
      s.Alpha -= 0.03;
      if (s.Alpha <= 0) {
        s.FreeFlag = 2;
        return 0;
      }
    } else {
      s.Alpha += 0.1;
    }
    // The size follows alpha: 256 at alpha 1, 320 at 0.5 and 384 at 0. Kind 1240 grows as it
    // fades, over about 34 frames; 1241 shrinks as it appears, over about 10 frames.
    s.Width = s.Height = (int)(256 + (1 - s.Alpha) * 128);
    s.X = s.HistoryX[0] - s.Width / 2;
    s.Y = s.HistoryY[0] - s.Height / 2;
    SyncShotPosition(shot);
    if (kind == 1241 && s.Alpha >= 1) s.Phase = 9;
  } else if (s.Phase == 9) {
    const EnemySlot *boss = ShotOwner(shot);
    // A finished 1241 stays until the boss leaves state 19.
    if (boss == nullptr || boss->State != 19) s.FreeFlag = 2;
  }
  return 0;
}

// ---- 1245, 1246, 1260: the blade part and the defeat's pieces -------------------------------------

static int BladePart(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  const EnemySlot *boss = ShotOwner(shot);
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 256, .Height = 256, .SpriteTable = StagePicture("enemy/e11210.bmp")});
    SetShotBlendAngle(shot, 3, 1, 1.0f, (float)(3 * Pi / 2));
    if (s.Direction == 1) s.Angle = (float)(Pi / 2);
    SetShotPhase(shot, 1);
    // Spawned while the boss is in state 9, the part skips straight to being tossed up at -7, then
    // spins at 1.05 per frame and falls.
    if (boss != nullptr && boss->State == 9) {
      SetShotPhase(shot, 9);
      s.SpeedY = -7;
    }
    s.Piercing = 1;
    return 0;
  }
  if (s.Phase == 1) {
    // In boss state 19 the part is held at its Direction's resting angle; otherwise it spins at
    // 0.525 per frame. It is freed if the boss leaves states 4, 18 and 19.
    if (boss != nullptr && boss->State == 19) s.Angle = (float)(s.Direction == 0 ? 3 * Pi / 2 : Pi / 2);
    else TurnBy(s, 0.525);
    if (boss == nullptr || (boss->State != 4 && boss->State != 18 && boss->State != 19)) s.FreeFlag = 2;
  } else if (s.Phase == 9) {
    TurnBy(s, 1.05);
    Fall(s);
  }
  return 0;
}

static int DefeatPiece(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    if (kind == 1246) {
      InitShot(shot, {.Vx = 1, .Vy = -3, .Width = 256, .Height = 256, .SpriteTable = StagePicture("enemy/e11230.bmp")});
      SetShotBlendAngle(shot, 3, 1, 1.0f, 0);
    } else {
      InitShot(shot, {.Vx = -0.75, .Vy = -6, .Width = 32, .Height = 32,
                      .SpriteTable = StagePicture("enemy/e11260.bmp")});
      SetShotBlendCellAngle(shot, 3, 1, 1.0f, 32, 32, 0);
    }
    s.Piercing = 1;
    SetShotPhase(shot, 1);
    return 0;
  }
  // The large ring piece spins at 0.4 and the small piece at 1.0. Both fall under Fall's capped
  // gravity.
  TurnBy(s, kind == 1246 ? 0.4 : 1.0);
  Fall(s);
  return 0;
}

// ---- 1250: a copy of the spinning form ------------------------------------------------------------

static int SpinCopy(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  const EnemySlot *boss = ShotOwner(shot);
  if (s.Phase == 0) {
    if (boss == nullptr) return EndShot(s);
    s.X = boss->X;
    s.Y = boss->Y;
    // Takes the flashing sprite on some frames while HitFlash is between 1 and 59. With
    // DrawInterval 1, that is only when HitFlash % 6 is 5.
    bool flash = boss->HitFlash > 0 && boss->HitFlash < 60 && boss->HitFlash % 6 > 5 - DrawInterval;
    InitShot(shot, {.Centred = 0, .Width = boss->Width, .Height = boss->Height, .Box = {0, 256, 0, 256},
                    .SpriteTable = StagePicture(flash ? "enemy/e11210_d.bmp" : "enemy/e11210.bmp")});
    SetShotBlendCell(shot, 4, 2, 0.5f, 256, 256);
    s.SpriteUnmirrored = 1;
    SetShotPhase(shot, 1);
    s.Row = boss->Pose;
    s.Frame = boss->Frame;
    s.Angle = boss->Angle;
    // The copy goes to layer 9 when the boss is on 10, otherwise to 14.
    s.DrawLayer = boss->DrawLayer == 10 ? 9 : 14;
    s.Piercing = 1;
    return 0;
  }
  // Starts at alpha 0.5, so it fades out in 13 frames.
  s.Alpha -= 0.04;
  if (s.Alpha < 0) return EndShot(s);
  return 0;
}

// ---- dispatch ---------------------------------------------------------------------------------------

// The scythe boss's kinds; 1 when the kind is one of them (result in *result).
int UpdateScytheBossShots(int shot, int kind, int *result) {
  switch (kind) {
    case 1201: *result = ThrownScythe(shot); return 1;
    case 1210: *result = FallingBlade(shot); return 1;
    case 1211: *result = BladeGlow(shot); return 1;
    case 1220: *result = Sweep(shot); return 1;
    case 1222:
    case 1223: *result = Ghost(shot, kind); return 1;
    case 1230: *result = SpinningSwing(shot); return 1;
    case 1240:
    case 1241: *result = Ring(shot, kind); return 1;
    case 1245: *result = BladePart(shot); return 1;
    case 1246:
    case 1260: *result = DefeatPiece(shot, kind); return 1;
    case 1250: *result = SpinCopy(shot); return 1;
    default: return 0;
  }
}
