// The shots of ordinary enemies, mid-bosses and gimmicks: kinds 0-28, 30-39
// and 100-103. Most are plain movers set up in their first frame; the
// animated, trailing, growing, exploding and hanging kinds are here, the
// bombs, the flame jet and the shields in shot_kinds_bombs.cpp.
#include "shots/shot_kinds_common.h"

#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/stage_load.h"

// Owner holds an enemy table index; any value outside 0..199 gives null, so callers must check the
// result before reading the enemy.
EnemySlot *ShotOwner(int shot) {
  int owner = EnemyShotTable[shot].Owner;
  return IsEnemyIndex(owner) ? &EnemyTable[owner] : nullptr;
}

// The vertical middle of the hit box in world pixels, with integer halving: Y 100, BoxTop 4 and
// BoxBottom 12 give 108.
int ShotBoxCentreY(int shot) {
  const ShotSlot &s = EnemyShotTable[shot];
  return s.Y + s.BoxTop + (s.BoxBottom - s.BoxTop) / 2;
}

// ---- set-up table --------------------------------------------------------------

struct CommonShotSetup {
  // An inclusive range of kinds that share one row: 16-17, 21-22 and 34-39 each use one row, and
  // every other row covers a single kind.
  int KindLow, KindHigh;
  int Centred;
  double SpeedX, SpeedY;
  int FlipsSpeedY;  // 1: SpeedY as given facing right, negated facing left
  int Width, Height;
  int Left, Right, Top, Bottom;
  int Damage;
  const char *Picture;  // "s001" resident, a stage sheet name, or null (none)
  int MapCollision;
  // Gravity 1 becomes NoGravity 0 in InitShot's record, so gravity applies to the shot; 0 gives
  // NoGravity 1.
  int Gravity;
};

// Rows are searched in order and the first whose range holds the kind wins; a kind with no row is
// not handled here, and UpdateCommonShots returns 0 for it.
static const CommonShotSetup CommonSetups[] = {
    {0, 0, 1, 4.5, 0, 0, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {25, 25, 1, 4.5, 0, 0, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {30, 30, 1, 4.5, 0, 0, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {1, 1, 1, 2.0, -3.0, 0, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {2, 2, 1, 2.0, 3.0, 0, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {3, 3, 1, 0, 0, 0, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {4, 4, 0, 7.0, 0, 0, 64, 32, 4, 60, 6, 26, 2, nullptr, 0, 0},
    {5, 5, 1, 6.0, 0, 0, 32, 32, 12, 20, 12, 20, 2, "shot/s005.bmp", 0, 0},
    {6, 6, 1, 4.5, -2.0, 0, 32, 32, 12, 20, 12, 20, 2, "shot/s005.bmp", 0, 0},
    {7, 7, 1, 4.5, 2.0, 0, 32, 32, 12, 20, 12, 20, 2, "shot/s005.bmp", 0, 0},
    {8, 8, 1, 0, -3.0, 1, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {9, 9, 1, -2.0, -1.5, 1, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {10, 10, 1, 2.0, -1.5, 1, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {11, 11, 0, 5.0, 0, 0, 64, 32, 4, 60, 6, 26, 2, "shot/s006.bmp", 0, 0},
    {12, 12, 0, 2.0, -3.0, 0, 64, 32, 4, 60, 4, 20, 2, nullptr, 0, 1},
    {13, 13, 1, 7.5, 0, 0, 96, 32, 12, 70, 8, 24, 2, "shot/s008.bmp", 0, 0},
    {14, 14, 1, 0, 0, 0, 32, 32, 8, 24, 8, 24, 2, "shot/s009.bmp", 0, 0},
    {15, 15, 0, 0, 0, 0, 128, 64, 8, 120, 24, 40, 0, "shot/s010.bmp", 0, 0},
    {16, 17, 0, 0, 0, 0, 32, 32, 16, 16, 16, 16, 4, "shot/s011.bmp", 0, 0},
    {18, 18, 0, 0, 0, 0, 32, 512, 16, 16, 16, 16, 0, "shot/s012.bmp", 0, 0},
    {19, 19, 1, 4.0, -9.0, 0, 32, 32, 2, 30, 2, 30, 0, "shot/s019.bmp", 1, 1},
    {20, 20, 1, 0, 0, 0, 128, 128, 32, 96, 32, 96, 0, nullptr, 0, 0},
    {21, 22, 1, 0, 0, 0, 32, 32, 3, 29, 7, 31, 0, "shot/s300.bmp", 1, 1},
    {23, 23, 1, 0, 0, 0, 32, 32, 4, 28, 4, 28, 2, "shot/s023.bmp", 0, 0},
    {24, 24, 1, 0, -12.0, 0, 32, 32, 3, 29, 7, 31, 0, "shot/s024.bmp", 0, 1},
    {26, 26, 1, 2.5, -2.0, 0, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {27, 27, 1, 2.5, 2.0, 0, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {28, 28, 1, 0, -12.0, 0, 32, 32, 12, 20, 12, 20, 3, "shot/s028.bmp", 0, 1},
    {31, 31, 1, 3.0, -3.0, 0, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {32, 32, 1, 0, -4.5, 0, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {33, 33, 1, 6.5, 0, 0, 16, 16, 4, 12, 4, 12, 2, "s001", 0, 0},
    {34, 39, 1, 0, 0, 0, 32, 32, 12, 20, 12, 20, 3, "shot/s029.bmp", 0, 0},
    {100, 100, 1, 4.5, 0, 0, 16, 16, 4, 12, 4, 12, 2, "shot/s002.bmp", 0, 0},
    {101, 101, 1, 2.0, -3.0, 0, 16, 16, 4, 12, 4, 12, 2, "shot/s002.bmp", 0, 0},
    {102, 102, 1, 2.0, 3.0, 0, 16, 16, 4, 12, 4, 12, 2, "shot/s002.bmp", 0, 0},
    {103, 103, 1, 0, 0, 0, 16, 16, 4, 12, 4, 12, 2, "shot/s002.bmp", 0, 0},
};

static const CommonShotSetup *FindCommonSetup(int kind) {
  for (const CommonShotSetup &row : CommonSetups) {
    if (kind >= row.KindLow && kind <= row.KindHigh) return &row;
  }
  return nullptr;
}

// Any name starting "s0" maps to the resident GfxS001 handle; every other name, such as
// "shot/s005.bmp", is looked up as a stage picture, and null means the shot is not drawn.
static int *PictureOf(const char *name) {
  if (name == nullptr) return nullptr;
  if (name[0] == 's' && name[1] == '0') return &GfxS001;
  return StagePicture(name);
}

// The set-up frame: InitShot from the table, the kind's extras, phase 1.
static void SetUpCommonShot(int shot, const CommonShotSetup &row) {
  ShotSlot &s = EnemyShotTable[shot];
  // Facing left with FlipsSpeedY set negates the table's SpeedY: kind 8 rises at -3 facing right
  // and falls at 3 facing left. SpeedX needs no flip here because InitShot signs it by Direction.
  double vy = row.FlipsSpeedY && s.Direction != 1 ? -row.SpeedY : row.SpeedY;
  InitShot(shot, {.Centred = row.Centred, .Vx = row.SpeedX, .Vy = vy, .Width = row.Width, .Height = row.Height,
                  .Box = {row.Left, row.Right, row.Top, row.Bottom}, .Damage = row.Damage,
                  .SpriteTable = PictureOf(row.Picture), .MapCollision = row.MapCollision,
                  .NoGravity = row.Gravity ? 0 : 1});
  // These extras run after InitShot, so they override its defaults, and aiming measures from the
  // cell centre that InitShot has already moved the shot to.
  switch (s.Kind) {
    case 3:
    case 103: AimShotAtPlayer(shot, 4.0); break;
    case 14: AimShotAtPlayer(shot, 6.0); break;
    case 5:
    case 6:
    case 7: s.DrawLayer = 14; break;
    case 15: SetShotBlend(shot, 1, 2, 0.0f); break;
    case 16:
    case 17:
      // Kind 16 takes row 0 or 1 by direction, kind 17 row 2 or 3.
      s.Row = s.Kind == 16 ? s.Direction : s.Direction + 2;
      s.BoxesUnmirrored = 1;
      s.SpriteUnmirrored = 1;
      s.Piercing = 1;
      break;
    case 18:
      s.PartialDraw = 1;
      s.DrawLayer = 14;
      s.StaysOffScreen = 1;
      break;
    case 19:
    case 21:
    case 22: s.SpriteUnmirrored = 1; break;
    case 20:
      SetShotBlendCell(shot, 2, 2, 0.5f, 64, 64);
      s.Hidden = 1;
      s.SpriteUnmirrored = 1;
      s.Detonator = 1;
      s.Piercing = 1;
      // The effect appears at the cell centre, which holds because InitShot has already applied
      // the centring.
      SpawnEffect(1, 50, s.X + s.Width / 2, s.Y + s.Height / 2, 0);
      break;
    case 23: SetUpFlameJet(shot); break;
    case 24: SetUpLobbedBomb(shot); break;
    default: break;
  }
  // Phase 1 with Timer 0 marks the set-up as done, so the following frames run RunCommonPhase. The
  // shield set-up comes after this call, so any phase or timer value it writes is kept.
  SetShotPhase(shot, 1);
  if (s.Kind >= 34 && s.Kind <= 39) SetUpCirclingShield(shot);
}

// ---- behaviours ----------------------------------------------------------------

static void SpawnSparkTrail(int shot) {
  const ShotSlot &s = EnemyShotTable[shot];
  int r1 = GetRandom(4);
  int r2 = GetRandom(12);
  // The spark lands one frame's travel ahead of the shot's centre, with random jitter in x and y.
  SpawnEffect(59, 1, s.X + s.Width / 2 + (int)s.SpeedX + r2 - 6, ShotBoxCentreY(shot) + (int)s.SpeedY + r1 - 2, 32);
}

static void RunFadingPillar(int shot, int setupFrame) {
  ShotSlot &s = EnemyShotTable[shot];
  // On the set-up frame Phase has only just become 1, so the fade waits one frame; Row and the
  // embers still run.
  if (!setupFrame) {
    if (s.Phase == 1) {
      s.Alpha += 0.1f;
      if (s.Alpha >= 1.0f) {
        s.Damage = 4;
        // Phase is written directly rather than through SetShotPhase, so Timer keeps counting from
        // the start of phase 1, and the Timer == 60 test below is measured from there.
        s.Phase = 2;
      }
    } else if (s.Phase == 2) {
      if (s.Timer == 60) {
        s.Phase = 9;
        s.Damage = 0;
      }
    } else if (s.Phase == 9) {
      s.Alpha -= 0.1;
      if (s.Alpha <= 0) s.FreeFlag = 2;
    }
  }
  // Row alternates every three frames: Timer 0-2 gives row 0 and Timer 3-5 gives row 1.
  s.Row = (s.Timer / 3) % 2;
  // About one frame in four spawns an ember at a random x across the pillar and within 16 pixels
  // of the box's centre row.
  if (GetRandom(100) < 25) {
    int ry = GetRandom(32);
    int rx = GetRandom(s.Width);
    SpawnEffect(71, 1, s.X + rx, ShotBoxCentreY(shot) + ry - 16, 0);
  }
}

static int RunGrowingBeam(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  // The beam grows one step every five frames up to step 3, holds there, and shrinks one step per
  // five frames from Timer 55: Timer 55 gives 2, and Timer 70 gives -1, which frees the shot.
  int f = s.Timer / 5;
  if (f > 3) f = 3;
  if (s.Timer > 50) f = 3 - (s.Timer - 50) / 5;
  s.Frame = f;
  if (f < 0) {
    s.FreeFlag = 2;
    s.Timer = 0;
    return -1;
  }
  int d = s.Direction;
  // Kind 16 grows horizontally, 8 pixels a step, from the side its direction selects. At step 0
  // the box spans 0..8 facing right and 24..32 facing left; at step 3 both span 0..32. Its height
  // grows 4 pixels a step around row 16.
  if (s.Kind == 16) {
    s.BoxLeft = (3 - f) * (1 - d) * 8;
    s.BoxRight = (f - 3) * d * 8 + 32;
    s.BoxTop = (4 - f) * 4;
    s.BoxBottom = f * 4 + 16;
  } else {
    s.BoxRight = f * 4 + 16;
    s.BoxLeft = (4 - f) * 4;
    s.BoxTop = (3 - f) * (1 - d) * 8;
    s.BoxBottom = (f - 3) * d * 8 + 32;
  }
  return 0;
}

static int RunBouncingMine(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  SetShotFramePingPong(shot, 2, 10, 0);
  // Once landed (InAir 0) the mine stops sliding but keeps waiting for the player.
  if (s.InAir == 0) s.SpeedX = 0;
  if (TestShotHitsPlayer(shot) != 1) return 0;
  // On contact it spawns kind 20, the explosion set up in this file, 16 pixels in from its front
  // edge, then removes itself; -1 tells the caller the slot is finished.
  SpawnShotAhead(shot, 20, 16, 16, 4);
  PlaySoundAtEnemyShot(&SoundS003, shot, -1.0f, -1);
  RemoveShot(shot);
  return -1;
}

static int RunExplosion(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  // Kind 20 starts at alpha 0.5 from its set-up, and its damage only begins at Timer 2.
  if (s.Timer == 2) s.Damage = 4;
  if (s.Timer <= 5) {
    s.Alpha += 0.1;
    if (s.Alpha > 1.0f) s.Alpha = 1.0f;
    return 0;
  }
  // After Timer 5 the explosion fades by 0.05 a frame: from 1.0, damage stops after about ten
  // frames and the slot goes after about twenty.
  s.Alpha -= 0.05;
  if (s.Alpha < 0.5f) s.Damage = 0;
  if (s.Alpha < 0) {
    RemoveShot(shot);
    return -1;
  }
  return 0;
}

// The phase rules of a kind, from the frame after its set-up on.
static int RunCommonPhase(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  switch (s.Kind) {
    case 5:
    case 6:
    case 7:
    case 14:
      // The frames cycle 0, 1, 2, changing every two timer frames.
      if (s.Phase == 1) s.Frame = (s.Timer / 2) % 3;
      return 0;
    case 11:
      // SpeedY flips between 1 and -1 every ten frames, which gives a zigzag path.
      if (s.Phase == 1) s.SpeedY = (s.Timer / 10) % 2 == 0 ? 1.0 : -1.0;
      return 0;
    case 16:
    // These rules run only in phase 1; in any other phase these kinds do nothing here.
    case 17: return s.Phase == 1 ? RunGrowingBeam(shot) : 0;
    case 19: return s.Phase == 1 ? RunBouncingMine(shot) : 0;
    case 20: return s.Phase == 1 ? RunExplosion(shot) : 0;
    case 21:
    case 22: return s.Phase == 1 ? RunRollingBomb(shot) : 0;
    case 24: return s.Phase == 1 ? RunLobbedBomb(shot) : 0;
    default: return 0;
  }
}

// The rules that run in every frame, the set-up frame included.
static int RunCommonEveryFrame(int shot, int setupFrame) {
  ShotSlot &s = EnemyShotTable[shot];
  switch (s.Kind) {
    case 14: SpawnSparkTrail(shot); return 0;
    case 15: RunFadingPillar(shot, setupFrame); return 0;
    case 18: {
      const EnemySlot *owner = ShotOwner(shot);
      // The frame is set each frame to the owner's Y minus the shot's Y, or to 0 once the owner is
      // gone.
      s.Frame = owner != nullptr ? owner->Y - s.Y : 0;
      return 0;
    }
    case 23: return RunFlameJet(shot, setupFrame);
    case 28: SetShotFrameLoop(shot, 2, 2, 0); return 0;
    default:
      if (s.Kind >= 34 && s.Kind <= 39) RunCirclingShield(shot, setupFrame);
      return 0;
  }
}

// The three unnamed ints are ignored. A kind with no row returns 0 and leaves owned untouched, so
// another handler can take it.
int UpdateCommonShots(int shot, int, int, int, bool *owned) {
  const CommonShotSetup *row = FindCommonSetup(EnemyShotTable[shot].Kind);
  if (row == nullptr) return 0;
  if (owned != nullptr) *owned = true;
  // Phase 0 marks a fresh shot, and SetUpCommonShot moves it to 1, so this flag is the only record
  // that this frame was the set-up frame.
  int setupFrame = EnemyShotTable[shot].Phase == 0;
  if (setupFrame) {
    SetUpCommonShot(shot, *row);
  } else if (RunCommonPhase(shot) == -1) {
    return -1;
  }
  return RunCommonEveryFrame(shot, setupFrame);
}
