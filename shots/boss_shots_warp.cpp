// The warp boss's shots (kinds 200-283) in the stage bosses' shot function:
// its slash and flash (200, 210), the wakes of its dash (220-240), and the
// rematch's laser (250), crystals (260-268), boss copies (270-276) and
// icicles (280-283).
#include "enemy/enemy_slot.h"
#include "frame/angle.h"
#include "frame/registry.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "shots/shot_kinds_common.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "shots/shot_update.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static const double Pi = 3.141592653589793;

// Marks the slot for release and returns -1, which the dispatcher hands back through *result.
static int EndShot(ShotSlot &s) {
  s.FreeFlag = 2;
  return -1;
}

// (Timer / 4) mod 3 - 1, at least 0.
static void FlickerFrame(ShotSlot &s) {
  // Example: Timer 0 to 7 gives frame 0 and Timer 8 to 11 gives frame 1, so in each twelve-frame
  // cycle frame 0 shows twice as long as frame 1.
  int f = (s.Timer / 4) % 3 - 1;
  s.Frame = f < 0 ? 0 : f;
}

// A missing owner counts as alive, so such a shot runs until its own timer ends it.
static bool OwnerDown(int shot) {
  EnemySlot *boss = ShotOwner(shot);
  return boss != nullptr && boss->HitPoints < 1;
}

// ---- 200, 210: the boss's slash and its flash ---------------------------------------

static int Slash(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Vx = 8, .Width = 64, .Height = 32, .Box = {8, 56, 4, 28}, .Damage = 2, .SpriteTable = &GfxS200});
    SetShotPose(shot, 0, 0);
    SetShotPhase(shot, 1);
    return 0;
  }
  FlickerFrame(s);
  return 0;
}

static int Flash(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 32, .Height = 32, .Box = {0, 32, 0, 32}, .SpriteTable = &GfxS200});
    SetShotPose(shot, 1, 0);
    SetShotPhase(shot, 1);
    return 0;
  }
  // Frames 0 to 3 show for three ticks each; at Timer 12 the frame reaches 4 and the flash ends.
  s.Frame = s.Timer / 3;
  if (s.Frame > 3) return EndShot(s);
  return 0;
}

// ---- 220, 230, 240: the dash's wakes -----------------------------------------------

static int Wake(int shot, int delay) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 96, .Height = 96, .Box = {16, 48, 36, 100}, .SpriteTable = StagePicture("shot/s220.bmp")});
    s.DrawLayer = 14;
    SetShotPhase(shot, 1);
    return 0;
  }
  // The wake is removed once the boss has stopped and the wake has crossed the boss: for Direction
  // 0 when its X drops below the boss's X plus 24, for Direction 1 when it rises above the boss's
  // X minus 24. Otherwise, after the kind's delay, it moves at 9 per frame (Direction 0 gives -9,
  // Direction 1 gives +9).
  EnemySlot *boss = ShotOwner(shot);
  if (boss != nullptr && boss->SpeedX == 0 &&
      ((s.Direction == 0 && s.X < boss->X + 24) || (s.Direction == 1 && s.X > boss->X - 24)))
    return EndShot(s);
  if (s.Timer > delay) s.SpeedX = 18 * s.Direction - 9;
  return 0;
}

// ---- 250: the growing laser ----------------------------------------------------------

static int Laser(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Vy = -0.25, .Width = 32, .Height = 32, .Box = {32, 0, 4, 28},
                    .SpriteTable = StagePicture("shot/s250.bmp")});
    SetShotBlendCell(shot, 2, 2, 1.0f, 64, 32);
    s.SpriteUnmirrored = 1;
    SetShotPhase(shot, 1);
    return 0;
  }
  // For 32 frames the laser rises slowly. At Timer 32 it stops rising and hits for 4, and a
  // Direction 0 laser starts moving left by 64 per frame to match the 64 it grows each frame.
  if (s.Timer == 32) {
    if (s.Direction == 0) s.SpeedX = -64;
    s.SpeedY = 0;
    s.Damage = 4;
  }
  if (s.Timer >= 32) {
    s.Width += 64;
    s.BoxRight = s.Width - 4;
    // Width is 96 at Timer 32 and would reach 672 at Timer 41. It is clamped to 640, and from then
    // the full beam travels at 64 by direction.
    if (s.Width > 640) {
      s.Width = 640;
      SetShotSpeedXByDirection(shot, 64);
    }
  }
  return 0;
}

// ---- 260-268: crystals --------------------------------------------------------------

static const double CrystalSpeed[8][2] = {{6, 0}, {3, -3}, {0, 6}, {-3, 3}, {-6, 0}, {-3, -3}, {0, -6}, {3, 3}};

// Kinds 260 to 267 take a fixed velocity from CrystalSpeed, indexed by kind - 260. Kind 268
// instead aims at the player at 6 and draws on layer 16 with blend mode 1 and its own picture.
// Every crystal starts at a random multiple of π/4 and spins 0.1 per frame, 268 the other way,
// with WrapAngleOnce keeping the angle in range.
static int Crystal(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    const char *picture = kind == 268 ? "shot/s268.bmp" : "shot/s260.bmp";
    InitShot(shot, {.Width = 32, .Height = 32, .Box = {4, 28, 4, 28}, .Damage = 4,
                    .SpriteTable = StagePicture(picture)});
    SetShotBlendAngle(shot, 3, 2, 0.95f, 0);
    s.SpriteUnmirrored = 1;
    s.BoxesUnmirrored = 1;
    if (kind == 268) {
      AimShotAtPlayer(shot, 6);
      s.DrawLayer = 16;
      s.BlendMode = 1;
    } else {
      SetShotSpeed(shot, CrystalSpeed[kind - 260][0], CrystalSpeed[kind - 260][1]);
    }
    s.Angle = (float)(GetRandom(8) * (Pi / 4));
    SetShotPhase(shot, 1);
    return 0;
  }
  s.Angle += kind == 268 ? -0.1 : 0.1;
  WrapAngleOnce(s.Angle);
  return 0;
}

// ---- 270-276: the boss copies --------------------------------------------------------

struct CopyWindow {
  // Inclusive Timer range during which the copy attacks.
  int From, To;
  // The kind spawned during the window, and the offsets passed to SpawnShotAhead.
  int Child, Dx, Dy;
};
// Indexed by kind - 272, so only kinds 272 to 275 have a window.
static const CopyWindow CopyWindows[4] = {
    {120, 139, 280, 32, 80}, {160, 179, 281, 48, 96}, {80, 99, 280, 32, 80}, {200, 219, 282, 32, 64}};

// Kinds 270 and 271 copy the boss's current pose, frame and X and drift at 0.5 per frame one way
// or the other. From 272 on, the copy is a standalone figure: it is shifted left by its 96 px
// width when Direction is 1 and posed by kind, and 274 and 275 turn to face the other way.
static void SetUpCopy(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  s.MovesInWorldStop = 1;
  InitShot(shot, {.Centred = 0, .Width = 96, .Height = 96, .SpriteTable = StagePicture("enemy/e10200.bmp")});
  if (kind <= 271) {
    EnemySlot *boss = ShotOwner(shot);
    if (boss != nullptr) {
      s.Row = boss->Pose;
      s.Frame = boss->Frame;
      s.X = boss->X;
      SyncShotPosX(shot);
    }
    SetShotSpeedXByDirection(shot, kind == 270 ? 0.5 : -0.5);
  } else {
    if (s.Direction == 1) {
      s.X -= 96;
      SyncShotPosX(shot);
    }
    if (kind <= 274) SetShotPose(shot, 1, 2);
    else SetShotPose(shot, 3, 0);
    if (kind >= 274) s.Direction = 1 - s.Direction;
  }
  SetShotPhase(shot, 1);
}

static int RunCopy(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  // Kinds 270 and 271 live 40 frames and the others 240; any copy ends early once the boss's hit
  // points drop below 1.
  if (s.Timer > (kind <= 271 ? 40 : 240) || OwnerDown(shot)) return EndShot(s);
  if (kind <= 271) return 0;
  if (kind <= 274) {
    SetShotPose(shot, 1, 2);
    SetShotFrameLoop(shot, 2, 4, 0);
  } else {
    SetShotPose(shot, 0, 0);
  }
  // Outside its window the copy holds its idle pose. Inside the window it plays the attack pose
  // and spawns its child every fifth frame; for example, window 120 to 139 gives children at 120,
  // 125, 130 and 135.
  const CopyWindow &w = CopyWindows[kind - 272];
  if (s.Timer < w.From || s.Timer > w.To) return 0;
  if (kind <= 274) {
    SetShotPose(shot, 4, 2);
    SetShotFrameLoop(shot, 2, 4, 2);
  } else {
    SetShotPose(shot, 3, 0);
    SetShotFramePingPong(shot, 2, 4, 0);
  }
  if (s.Timer % 5 == 0) SpawnShotAhead(shot, w.Child, w.Dx, w.Dy, 4);
  return 0;
}

static int Copy(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  int result = 0;
  if (s.Phase == 0) {
    SetUpCopy(shot, kind);
  } else {
    SetShotBlink(shot, s.HistoryIndex, 4, 2);
    s.HistoryIndex++;
    // While the world is stopped the copy keeps blinking but lowers Timer by one each frame, which
    // holds its lifetime and attack windows back.
    if (WorldStopFlag == 1) {
      s.Frozen = 1;
      s.Timer--;
      return 0;
    }
    s.Frozen = 0;
    result = RunCopy(shot, kind);
    if (result == -1) return -1;
  }
  // Runs on the setup frame as well; rows 1 and 4 are drawn 5 px lower.
  s.DrawOffsetY = (s.Row == 1 || s.Row == 4) ? 5 : 0;
  return result;
}

// For up to 240 frames, unless the boss goes down, drops a pair of kind 283 icicles every fifth
// frame, one ahead and one behind. Like the copies, it pauses its timer while the world is
// stopped.
static int IcicleDropper(int shot) {  // 276
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    s.MovesInWorldStop = 1;
    InitShot(shot, {.Width = 32, .Height = 32, .SpriteTable = &GfxS200});
    SetShotPose(shot, 1, 0);
    SetShotPhase(shot, 1);
    return 0;
  }
  SetShotBlink(shot, s.HistoryIndex, 4, 2);
  s.HistoryIndex++;
  if (WorldStopFlag == 1) {
    s.Timer--;
    return 0;
  }
  if (s.Timer > 240 || OwnerDown(shot)) return EndShot(s);
  if (s.Timer % 5 == 0) {
    SpawnShotAhead(shot, 283, 0, 32, 4);
    SpawnShotBehind(shot, 283, 0, 32, 4);
  }
  return 0;
}

// ---- 280-283: icicles -----------------------------------------------------------------

static int Icicle(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    // Kind 283 comes in pairs from the dropper and makes no sound; the other icicles play the
    // icicle sound.
    if (kind != 283) PlaySoundAtEnemyShot(&SoundIcicle, shot, -1.0f, -1);
    int *sheet = kind == 282 ? &GfxS200 : StagePicture("shot/s280.bmp");
    // Kind 281 falls at 12 on row 1, and 282 flies level at 12 using the GfxS200 sheet. Kinds 280
    // and 283 get their speeds by direction (8, 8 and 10, 8).
    if (kind == 281) InitShot(shot, {.Vy = 12, .Width = 64, .Height = 64, .Box = {20, 44, 4, 60}, .Damage = 4,
                                     .SpriteTable = sheet});
    else if (kind == 282) InitShot(shot, {.Vx = 12, .Width = 64, .Height = 32, .Box = {4, 60, 4, 28}, .Damage = 4,
                                          .SpriteTable = sheet});
    else InitShot(shot, {.Width = 64, .Height = 64, .Box = {24, 40, 24, 40}, .Damage = 4, .SpriteTable = sheet});
    SetShotPose(shot, kind == 281 ? 1 : 0, 0);
    if (kind == 280) SetShotSpeedByDirection(shot, 8, 8);
    if (kind == 283) SetShotSpeedByDirection(shot, 10, 8);
    SetShotPhase(shot, 1);
    return 0;
  }
  FlickerFrame(s);
  return 0;
}

// ---- dispatch ------------------------------------------------------------------------

// The warp boss's kinds; 1 when the kind is one of them (result in *result).
int UpdateWarpBossShots(int shot, int kind, int *result) {
  // Kind 276 is caught here before the range tests, so the copy range stops at 275. Any kind not
  // handled returns 0 with *result untouched.
  switch (kind) {
    case 200: *result = Slash(shot); return 1;
    case 210: *result = Flash(shot); return 1;
    case 220: *result = Wake(shot, 6); return 1;
    case 230: *result = Wake(shot, 4); return 1;
    case 240: *result = Wake(shot, 2); return 1;
    case 250: *result = Laser(shot); return 1;
    case 276: *result = IcicleDropper(shot); return 1;
    default: break;
  }
  if (kind >= 260 && kind <= 268) {
    *result = Crystal(shot, kind);
    return 1;
  }
  if (kind >= 270 && kind <= 275) {
    *result = Copy(shot, kind);
    return 1;
  }
  if (kind >= 280 && kind <= 283) {
    *result = Icicle(shot, kind);
    return 1;
  }
  return 0;
}
