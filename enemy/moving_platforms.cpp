// The platforms and appearing blocks of the stage gimmicks: the sinking
// platform, the falling block, the weapon-11 platform, the digit platforms,
// the shuttle, wrapping, crossing and circling platforms, and the timed
// block. Their behaviour is coded in the digits of their type id (integer
// division throughout); the common update moves them and carries riders.
#include <cmath>

#include "enemy/enemy_library.h"
#include "enemy/enemy_table.h"
#include "enemy/gimmick_blocks.h"
#include "frame/character_mode.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "shots/effect_spawn.h"
#include "stage/player.h"
#include "stage/stage_load.h"

// PlayerRecord is only read through this alias.
static const PlayerRecordData &P = PlayerRecord;

// The picture of the 256x256 size: a variable no loader fills.
static int LargePlatformImage = -1;

// n counts from the right starting at 1; Digit(123456, 2) = 5.
static int Digit(int type, int n) {
  int d = 1;
  for (int i = 1; i < n; i++) d *= 10;
  return (type / d) % 10;
}

// The spawn facing f (0..3) as a horizontal (Facing) and vertical (Counter)
// direction: 0 left and up, 1 right and down, 2 left and down, 3 right and up.
static void SetDirectionPair(EnemySlot &e) {
  int f = e.Facing;
  e.Counter = f <= 1 ? f : 3 - f;
  e.Facing = f % 2;
}
// 0 maps to -1 and 1 to +1. VerticalSign does the same for Counter.
static int HorizontalSign(const EnemySlot &e) { return 2 * e.Facing - 1; }
static int VerticalSign(const EnemySlot &e) { return 2 * e.Counter - 1; }

struct PlatformSize {
  int Width, Height;
  int *Picture;
};

// The size digit S (ten-millions and up): 1 the 4x4 block, 2 a large
// undrawn block, 3 the long floor (wrapping platforms only), else the floor.
static PlatformSize SizeOf(int type, bool wrapping) {
  // Type 12345678 gives 1, the 4x4 block.
  int s = type / 10000000;
  if (s == 1) return {128, 128, StagePicture("mapchip/block_4x4.bmp")};
  if (s == 2) return {256, 256, &LargePlatformImage};
  if (s == 3 && wrapping) return {96, 32, &Floor3Image};
  return {64, 32, &FloorImage};
}

// The box becomes the whole picture. Size 0 leaves an empty box, which the crossing platform uses
// while hidden.
static void ApplySize(EnemySlot &e, const PlatformSize &size) {
  e.Width = size.Width;
  e.Height = size.Height;
  e.BoxLeft = 0;
  e.BoxTop = 0;
  e.BoxRight = size.Width;
  e.BoxBottom = size.Height;
  e.FrameGraphic = size.Picture;
}

static void SetupDigitFamily(int s, const PlatformSize &size, int carried, int start) {
  EnemySlot &e = EnemyTable[s];
  SetupGimmick(s, {.FrameGraphic = size.Picture, .Width = size.Width, .Height = size.Height,
                   .Box = {0, size.Width, 0, size.Height}, .Carried = carried, .NextState = start, .SolidBlock = 1});
  e.DrawLayer = 12;
  e.SpriteUnmirrored = 1;
  e.StopsAtThinFloors = 1;
  SetDirectionPair(e);
  // A seventh digit of 1 makes the platform crush the player.
  e.CrushesPlayer = Digit(e.TypeId, 7) == 1 ? 1 : 0;
}

// The bounds are the 640-pixel view width, with a vertical band running from 1 px above the top to
// 524 px down.
static bool WhollyOutsideView(const EnemySlot &e) {
  return e.X + e.Width + Camera.X <= 0 || e.X + Camera.X >= 640 || e.Y + e.Height + Camera.Y < 1 ||
         e.Y + Camera.Y > 524;
}

// ---- sinking platform, falling block, weapon-11 platform -----------------------------------

int UpdateSinkingPlatform(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      SetupGimmick(s, {.FrameGraphic = &FloorImage, .Width = 64, .Height = 32, .Box = {0, 64, 0, 32}, .SolidBlock = 1});
      e.DrawLayer = 14;
      e.TopOnly = 1;
      e.StopsAtThinFloors = 0;
      break;
    case 1:
      e.StateTimer++;
      e.SpeedX = 0;
      e.SpeedY = 0;
      // The platform waits motionless until the player stands on it.
      if (e.PlayerOnTop == 1) SetEnemyState(s, 2);
      break;
    case 2:
      if (e.StateTimer == 50) {
        e.Flying = 0;
        e.DrawOffsetY = 0;
      }
      // While Flying, the picture shakes by 0, 0, 2, 2 px in two-frame steps. At 50 frames Flying
      // and the shake are cleared.
      if (e.Flying == 1) e.DrawOffsetY = ((e.StateTimer / 2) % 2) * 2;
      e.StateTimer++;
      break;
    default: break;
  }
  return 0;
}

int UpdateFallingBlock(int s) {
  EnemySlot &e = EnemyTable[s];
  // Only stage 12 uses the tall variant.
  bool tall = StageNumber == 12;
  switch (e.State) {
    case 0:
      SetupGimmick(s, {.FrameGraphic = &BlockImage, .Width = 32, .Height = 32, .Box = {0, 32, 0, 32}, .SolidBlock = 1});
      e.DrawLayer = 12;
      e.StopsAtThinFloors = 0;
      e.SpriteUnmirrored = 1;
      if (tall) {
        e.Height = 64;
        e.BoxBottom = 64;
        e.NoDespawn = 1;
      }
      break;
    case 1:
      e.StateTimer++;
      e.SpeedX = 0;
      e.SpeedY = 0;
      // The tall block also triggers once its centre is left of the player's centre, meaning the
      // player has passed it.
      if (e.PlayerOnTop == 1 || (tall && e.X + e.Width / 2 < (int)(P.X + P.Width / 2))) {
        SetEnemyState(s, 2);
        if (tall) PlaySoundAtEnemy(StageSound("block_fall.wav"), s, -1.0f, -1);
      }
      break;
    case 2: {
      int release = tall ? 30 : 20;
      // A tall block that has fallen past the view's bottom is removed.
      if (tall && e.Y + Camera.Y > 480) {
        e.HitPoints = 0;
        break;
      }
      if (e.StateTimer == release) {
        e.Flying = 0;
        if (tall) {
          e.DrawOffsetY = 0;
          SpawnEnemyDebris(s);
          e.Gravity = 0.23;
          e.Frame = 1;
          e.IgnoresWater = 1;
        }
      } else if (tall && e.Flying == 1) {
        // Until release, the tall block shakes and drops debris every 4 frames.
        e.DrawOffsetY = ((e.StateTimer / 2) % 2) * 2;
        if (e.StateTimer % 4 == 0) SpawnEnemyDebris(s);
      }
      e.StateTimer++;
      break;
    }
    default: break;
  }
  return 0;
}

int UpdateWeapon11Platform(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State != 0) return 0;
  // Without weapon 11, and outside character mode 1, the platform is removed before set-up.
  if (WeaponTable[11].Owned == 0 && CharacterMode != 1) {
    e.HitPoints = 0;
    return -1;
  }
  SetupGimmick(s, {.FrameGraphic = &FloorImage, .Width = 64, .Height = 32, .Box = {0, 64, 0, 32}, .SolidBlock = 1});
  e.DrawLayer = 12;
  e.StopsAtThinFloors = 0;
  e.Persistent = 1;
  return 0;
}

// ---- digit platform ------------------------------------------------------------------------

static double DigitSpeedX(const EnemySlot &e) { return HorizontalSign(e) * Digit(e.TypeId, 2); }
// The second digit is the horizontal speed and the third the vertical one, signed by the direction
// pair.
static double DigitSpeedY(const EnemySlot &e) { return VerticalSign(e) * Digit(e.TypeId, 3); }
// Only the right-moving stage-4 or 60000-69999 case below clears TopOnly, so only that case counts
// as tall.
static bool IsTall(const EnemySlot &e) { return e.TopOnly == 0; }

static void SetupDigitPlatform(int s) {
  EnemySlot &e = EnemyTable[s];
  // A fourth digit of 0 makes the platform Carried.
  int carried = Digit(e.TypeId, 4) == 0 ? 1 : 0;
  SetupGimmick(s, {.FrameGraphic = &FloorDownImage, .Width = 64, .Height = 32, .Box = {0, 64, 0, 32},
                   .Carried = carried, .SolidBlock = 1});
  e.Carried = (uint8_t)carried;
  e.DrawLayer = 14;
  e.TopOnly = 1;
  e.SpriteUnmirrored = 1;
  e.StopsAtThinFloors = 1;
  SetDirectionPair(e);
  // The picture follows the direction: right, left or up. Otherwise FloorDownImage stays, for
  // downward or zero speed.
  double vx0 = DigitSpeedX(e), vy0 = DigitSpeedY(e);
  if (vx0 > 0) {
    e.FrameGraphic = &FloorRightImage;
    if (StageNumber == 4 || (e.TypeId >= 60000 && e.TypeId <= 69999)) {
      e.Height = 64;
      e.BoxBottom = 60;
      e.TopOnly = 0;
    }
  } else if (vx0 < 0) {
    e.FrameGraphic = &FloorLeftImage;
  } else if (vy0 < 0) {
    e.FrameGraphic = &FloorUpImage;
  }
  // Stage 8 turns every digit platform into a 32-wide persistent block.
  if (StageNumber == 8) {
    e.FrameGraphic = &BlockImage;
    e.Width = 32;
    e.BoxRight = 32;
    e.DrawLayer = 12;
    e.Persistent = 1;
  }
}

// Moving: off the view it ends; on stage 5 a horizontal one stops at the
// 64-pixel margins and a vertical one stopped by the map returns.
static void DigitPlatformMoving(int s) {
  EnemySlot &e = EnemyTable[s];
  if (IsTall(e)) e.DrawOffsetX = (e.StateTimer / 3) % 2;
  e.StateTimer++;
  // A platform whose speed has been zeroed either vanishes (tall) or goes to the stopping state 2.
  if (e.SpeedX == 0 && e.SpeedY == 0) {
    if (IsTall(e)) {
      e.HitPoints = 0;
      e.SolidBlock = 0;
      return;
    }
    SetEnemyState(s, 2);
  }
  double camX = Camera.X;
  // A platform leaving the view is removed, using the 640-pixel width and a 525-pixel lower bound.
  if (e.X + e.Width + camX <= 0 || e.X + camX >= 640 || e.Y + e.Height + Camera.Y <= 0 || e.Y + Camera.Y > 525) {
    e.HitPoints = 0;
  } else if (StageNumber == 8) {
    // On stage 8 the lower bound is tightened to 506.
    if (e.Y + Camera.Y > 506) e.HitPoints = 0;
  } else if (StageNumber == 5) {
    if (Digit(e.TypeId, 3) == 0) {
      // The speed is clamped so the edge lands exactly on the margin. A left edge at screen 70
      // with speed -10 would reach 60, so SpeedX becomes -6.
      if (e.Facing == 0 && e.X + e.BoxLeft + e.SpeedX + camX <= 64) {
        e.SpeedX = 64 - (e.X + e.BoxLeft + camX);
        SetEnemyState(s, 2);
      } else if (e.Facing == 1 && e.X + e.BoxRight + e.SpeedX + camX >= 576) {
        e.SpeedX = 576 - (e.X + e.BoxRight + camX);
        SetEnemyState(s, 2);
      }
    } else if (e.SpeedX == 0 && e.SpeedY == 0) {
      // A vertical platform stopped on stage 5 heads back to its spawn row.
      SetEnemyState(s, 31);
    }
  }
}

static void DigitPlatformTakeOff(int s) {
  EnemySlot &e = EnemyTable[s];
  // At timer 12, two rounds of three effects are spawned under the platform.
  if (e.StateTimer == 12) {
    int cx = e.X + e.Width / 2;
    for (int twice = 0; twice < 2; twice++) {
      SpawnEffect(83, 1, cx, e.Y + e.Height, 0);
      SpawnEffect(83, 1, cx - 16, e.Y + e.Height, 1);
      SpawnEffect(83, 1, cx + 16, e.Y + e.Height, 2);
    }
  }
  // f runs 1-2 for twelve frames sinking 2 px and 3-4 for twelve frames rising 2 px. At timer 24,
  // f = 5 starts the move.
  int f = e.StateTimer / 6 + 1;
  e.Frame = f;
  e.StateTimer++;
  e.SpeedY = f < 3 ? 2.0 : -2.0;
  if (f > 4) {
    e.Frame = 4;
    SetEnemyState(s, 5);
    // This undoes the 32 px that state 1 took off the box.
    e.BoxBottom += 32;
    e.SpeedX = DigitSpeedX(e);
    e.SpeedY = DigitSpeedY(e);
  }
}

static void DigitPlatformReturn(int s) {
  EnemySlot &e = EnemyTable[s];
  AnimateEnemyLoop(s, 2, 16, 0);
  e.StateTimer++;
  // The spawn row is SpawnCell / 10000, in 32-pixel cells.
  int y0 = e.SpawnCell / 10000 * 32;
  if (e.Counter == 0) {
    e.SpeedY = 2.0;
    // The last step is cut to the remainder so the platform stops exactly on y0, then waits again
    // in state 1.
    if (y0 <= e.Y + 2.0) {
      e.SpeedY = y0 - e.Y;
      e.Frame = 0;
      SetEnemyState(s, 1);
    }
  } else {
    e.SpeedY = -2.0;
    if (y0 >= e.Y - 2.0) {
      e.SpeedY = y0 - e.Y;
      e.Frame = 0;
      SetEnemyState(s, 1);
    }
  }
}

int UpdateDigitPlatform(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0: SetupDigitPlatform(s); break;
    case 1:
      e.SpeedX = 0;
      e.SpeedY = 0;
      if (IsTall(e)) e.DrawOffsetY = (e.StateTimer / 30) % 2;
      e.StateTimer++;
      // The stage-8 block keeps its frame. A tall platform takes off through state 6 with its box
      // shortened; others move at once.
      if (e.PlayerOnTop == 1) {
        if (e.FrameGraphic != &BlockImage) e.Frame = 1;
        if (IsTall(e)) {
          SetEnemyState(s, 6);
          e.BoxBottom -= 32;
          e.DrawOffsetY = 0;
        } else {
          SetEnemyState(s, 5);
          e.SpeedX = DigitSpeedX(e);
          e.SpeedY = DigitSpeedY(e);
        }
      }
      break;
    case 5: DigitPlatformMoving(s); break;
    case 2:
      if (e.StateTimer == 0) {
        e.SpeedX = 0;
        e.SpeedY = 0;
      }
      // After 20 stopped frames, Flying and Carried are cleared.
      if (e.StateTimer == 20) {
        e.Flying = 0;
        e.Carried = 0;
      }
      e.StateTimer++;
      break;
    case 6: DigitPlatformTakeOff(s); break;
    case 31: DigitPlatformReturn(s); break;
    default: break;
  }
  if (IsTall(e)) {
    // A tall platform fires one shot 33 each way whenever SubCounter % 120 is 60: at 60, 180, 300
    // and so on.
    if (e.SubCounter % 120 == 60) {
      FireEnemyShotDir(s, 33, 4, 36, e.Facing);
      FireEnemyShotDir(s, 33, 4, 36, 1 - e.Facing);
      PlaySoundAtEnemy(&SoundS001, s, -1.0f, -1);
    }
    e.SubCounter++;
  }
  return 0;
}

// ---- shuttle platform ---------------------------------------------------------------------------

int UpdateShuttlePlatform(int s) {
  EnemySlot &e = EnemyTable[s];
  int t = e.TypeId;
  switch (e.State) {
    case 0:
      // On stage 14 the shuttle sits 8 px lower.
      if (StageNumber == 14) {
        e.Y += 8;
        SyncEnemyY(s);
      }
      SetupDigitFamily(s, SizeOf(t, false), 1, 1);
      e.TopOnly = 1;
      e.NoDespawn = 1;
      break;
    case 1:
      e.SpeedX = 0;
      e.SpeedY = 0;
      // The wait is the second digit times 20 frames. Speeds are digits 4 and 5 halved by integer
      // division, so 5 gives 2 and 1 gives 0.
      if (e.StateTimer > Digit(t, 2) * 20) {
        SetEnemyState(s, 2);
        e.SpeedX = HorizontalSign(e) * (Digit(t, 4) / 2);
        e.SpeedY = VerticalSign(e) * (Digit(t, 5) / 2);
      } else {
        e.StateTimer++;
      }
      break;
    case 2: {
      int travel = Digit(t, 3);
      // The shuttle reverses after travel*20 frames, or when stopped. A travel digit of 9 reverses
      // only when stopped. Flipping Facing and Counter reverses both signs.
      if ((e.SpeedX == 0 && e.SpeedY == 0) || (travel < 9 && e.StateTimer > travel * 20)) {
        e.Facing = 1 - e.Facing;
        e.Counter = 1 - e.Counter;
        SetEnemyState(s, 1);
      } else {
        e.StateTimer++;
      }
      break;
    }
    default: break;
  }
  return 0;
}

// ---- wrapping platform --------------------------------------------------------------------------

int UpdateWrappingPlatform(int s) {
  EnemySlot &e = EnemyTable[s];
  int t = e.TypeId;
  if (e.State == 0) {
    SetupDigitFamily(s, SizeOf(t, true), 0, 2);
    e.NoDespawn = 1;
    return 0;
  }
  if (e.State != 2) return 0;
  // The speeds come from two-digit fields divided by 5. Digits 2-3 reading 25 give 5 px a frame;
  // digits 4-5 give the vertical speed.
  e.SpeedX = HorizontalSign(e) * ((t / 10) % 100 / 5);
  e.SpeedY = VerticalSign(e) * ((t / 1000) % 100 / 5);
  if (e.SpeedX != 0) {
    // A platform wholly off one side reappears just beyond the opposite side, at the 640 width or
    // the 480 height.
    if (e.X + e.Width + Camera.X <= 0) e.PreciseX = 640 - Camera.X;
    else if (e.X + Camera.X >= 640) e.PreciseX = -Camera.X - e.Width;
  }
  if (e.SpeedY != 0) {
    if (e.Y + e.Height + Camera.Y < 1) e.PreciseY = 480 - Camera.Y;
    else if (e.Y + Camera.Y > 524) e.PreciseY = -(e.Height + Camera.Y);
  }
  return 0;
}

// ---- crossing platform --------------------------------------------------------------------------

int UpdateCrossingPlatform(int s) {
  EnemySlot &e = EnemyTable[s];
  int t = e.TypeId;
  switch (e.State) {
    case 0:
      // The platform starts with zero size and hidden. The third digit times 20 frames delays its
      // first appearance.
      SetupDigitFamily(s, {0, 0, &FloorImage}, 0, 1);
      e.Frame = -1;
      e.NoDespawn = 1;
      break;
    case 1:
      e.SpeedX = 0;
      e.SpeedY = 0;
      e.Frame = -1;
      if (e.StateTimer > Digit(t, 3) * 20) {
        e.Pose = 0;
        e.StateTimer = 0;
        e.State = 2;
        ApplySize(e, SizeOf(t, false));
      } else {
        e.StateTimer++;
      }
      break;
    case 2:
      e.Frame = 0;
      e.SpeedX = HorizontalSign(e) * Digit(t, 4);
      e.SpeedY = Digit(t, 5) * VerticalSign(e);
      // Once wholly outside the view, it shrinks back to nothing and waits in state 5.
      if (WhollyOutsideView(e)) {
        e.SpeedX = 0;
        e.SpeedY = 0;
        e.State = 5;
        ApplySize(e, {0, 0, &FloorImage});
      }
      break;
    case 5:
      e.Frame = -1;
      // After the second digit times 20 frames, it restarts from its spawn cell: column SpawnCell
      // % 10000 and row SpawnCell / 10000, each times 32.
      if (e.StateTimer <= Digit(t, 2) * 20) {
        e.StateTimer++;
      } else {
        e.State = 2;
        e.StateTimer = 0;
        e.PreciseX = (e.SpawnCell % 10000) * 32;
        e.PreciseY = (e.SpawnCell / 10000) * 32;
        ApplySize(e, SizeOf(t, false));
      }
      break;
    default: break;
  }
  return 0;
}

// ---- circling platform (path in HistoryX/Y, direction in Parent) --------------------------------

static double RadiansOf(double degrees) { return (float)(degrees * M_PI / 180.0); }

static void BuildCirclePath(EnemySlot &e) {
  // The third digit minus 2, taken mod 8, picks a start angle in 45-degree steps: 2 gives 0, 0
  // gives 270 and 1 gives 315.
  int b = Digit(e.TypeId, 3) - 2;
  if (b < 0) b += 8;
  double a0 = b * 45.0;
  int cells = Digit(e.TypeId, 5);
  // On the diagonals the radius is 32*sqrt(2) per cell, so the centre lies whole cells away on
  // both axes.
  double r = (int)a0 % 90 == 0 ? cells * 32 : std::sqrt(2048.0) * cells;
  // The centre is placed so the spawn position lies on the circle at the start angle.
  double cx = e.X - (float)std::cos(RadiansOf(a0)) * r;
  double cy = e.Y - (float)std::sin(RadiansOf(a0)) * r;
  // The step is half the fourth digit: 4 gives 2 degrees and 180 points. 0 gives 720 copies of the
  // angle-0 point.
  double step = Digit(e.TypeId, 4) * 0.5;
  int i = 0;
  for (double a = 0.0; a < 360.0 && i < 720; a += step, i++) {
    // StateTimer is set to the start index only when some step lands exactly on a0.
    if (a == a0) e.StateTimer = i;
    e.HistoryX[i] = (int16_t)(int)((float)std::cos(RadiansOf(a)) * r + cx);
    e.HistoryY[i] = (int16_t)(int)((float)std::sin(RadiansOf(a)) * r + cy);
  }
  e.HistoryIndex = (int16_t)(i - 1);
}

int UpdateCirclingPlatform(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    PlatformSize size = SizeOf(e.TypeId, false);
    int facing = e.Facing;
    SetupGimmick(s, {.FrameGraphic = size.Picture, .Width = size.Width, .Height = size.Height,
                     .Box = {0, size.Width, 0, size.Height}, .SolidBlock = 1});
    e.DrawLayer = 12;
    e.TopOnly = 1;
    e.StopsAtThinFloors = 1;
    e.NoDespawn = 0;
    e.SpriteUnmirrored = 1;
    e.NoWalkCarry = 1;
    e.CrushesPlayer = Digit(e.TypeId, 7) == 1 ? 1 : 0;
    // Parent holds the spawn facing: 1 runs the path forward, anything else backward.
    e.Parent = facing;
    BuildCirclePath(e);
    return 0;
  }
  if (e.State != 1) return 0;
  AnimateEnemyLoop(s, 2, 20, 0);
  if (e.Parent == 1) {
    if (++e.StateTimer > e.HistoryIndex) e.StateTimer = 0;
  } else {
    if (--e.StateTimer < 0) e.StateTimer = e.HistoryIndex;
  }
  e.SpeedX = e.HistoryX[e.StateTimer] - e.X;
  e.Facing = e.SpeedX >= 0 ? 1 : 0;
  e.SpeedY = e.HistoryY[e.StateTimer] - e.Y;
  return 0;
}

// ---- timed block ------------------------------------------------------------------------------------

static void TimedBlockSound(int s) {
  // The sound plays only when the block is on screen.
  if (!IsEnemyOffScreen(s)) PlaySoundAtEnemy(StageSound("block01.wav"), s, -1.0f, -1);
}

int UpdateTimedBlock(int s) {
  EnemySlot &e = EnemyTable[s];
  int t = e.TypeId;
  // The third digit gives the shown time. Digits 4-5 give the hidden time, both in units of 20
  // frames.
  int on = Digit(t, 3), off = (t / 1000) % 100;
  switch (e.State) {
    case 0:
      SetupGimmick(s, {.FrameGraphic = &BlockImage, .Width = 32, .Height = 32, .Box = {0, 32, 0, 32}, .NextState = 3});
      e.SpriteUnmirrored = 1;
      e.Hidden = 1;
      e.Facing = 0;
      break;
    case 3:
      // The first appearance waits (t % 100) * 20 + 50 frames; a last two digits of 05 wait 150
      // frames.
      if (e.StateTimer > (t % 100) * 20 + 50) {
        TimedBlockSound(s);
        SetEnemyState(s, 1);
      } else {
        e.StateTimer++;
      }
      break;
    case 1: {
      int k = e.StateTimer;
      // Frames 1, 2 and 3 play over the first 15 frames, then frame 0.
      e.Frame = k < 5 ? 1 : k < 10 ? 2 : k < 15 ? 3 : 0;
      e.Pose = 0;
      if (k == 0) {
        e.Hidden = 0;
        e.SolidBlock = 1;
      }
      if (k > on * 20) {
        // With no hidden time, the timer goes back to 15, so the block stays solid on frame 0 for
        // good.
        if (off == 0) e.StateTimer = 15;
        else SetEnemyState(s, 2);
      } else {
        e.StateTimer++;
      }
      break;
    }
    case 2:
      // The hidden phase removes both the picture and the solidity until the next appearance.
      if (e.StateTimer == 0) {
        e.Hidden = 1;
        e.SolidBlock = 0;
      }
      if (e.StateTimer > off * 20) {
        TimedBlockSound(s);
        SetEnemyState(s, 1);
      } else {
        e.StateTimer++;
      }
      break;
    default: break;
  }
  return 0;
}
