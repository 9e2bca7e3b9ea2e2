// The ordinary stage enemies, types 200 to 290, with the crawler (2600) that
// the nest hatches and the bombs (2800, 2810) that the thrower throws.
#include <cmath>

#include "enemy/damage_reactions.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_update.h"
#include "enemy/platforms_water.h"
#include "enemy/stage_enemy_blocks.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "shots/effect_spawn.h"
#include "stage/contact.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_load.h"

static const PlayerRecordData &P = PlayerRecord;

static void Sound(const char *name, int slot) { PlaySoundAtEnemy(StageSound(name), slot, -1.0f, -1); }
static void SoundS001At(int slot) { PlaySoundAtEnemy(&SoundS001, slot, -1.0f, -1); }

// (t / k) mod 4 with 3 shown as 1: 0, 1, 2, 1, 0, ...
static int PingPong(int t, int k) {
  int f = (t / k) % 4;
  return f == 3 ? 1 : f;
}

// ---- 200: hiding gunner ----------------------------------------------------------

static int Update200(int s) {
  // State 0 runs setup once and each later state advances StateTimer itself; the timer starts at
  // the 60 that state 1 waits for.
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      SetupStageEnemy(s, {.Sheet = "enemy/e200.bmp", .Width = 64, .Height = 64, .Box = {18, 46, 48, 63},
                          .AttackPower = 3, .ReactionPresetA = 5});
      e.StateTimer = 60;
      break;
    case 1: {
      // While hidden, the frame steps back by one every 4 ticks until it reaches 0, undoing the
      // pop-up animation.
      if (e.StateTimer % 4 == 0 && e.Frame > 0) e.Frame--;
      SetEnemyReactions(s, 5);
      e.StateTimer++;
      // The box top drops to 48 while hidden and rises to 33 once up in state 2, so the target
      // shrinks while it waits.
      e.BoxTop = 48;
      // True when the player overlaps the sprite rectangle grown by 80 pixels on every side; a 64
      // by 64 enemy at X 100 reaches from 20 to 244.
      bool near = TestPlayerOverlap(e.X - 80, e.Y - 80, e.X + e.Width + 80, e.Y + e.Height + 80);
      if (e.StateTimer >= 60 && near) {
        FacePlayer(s);
        SetEnemyState(s, 2);
      }
      break;
    }
    case 2: {
      SetEnemyReactions(s, 4);
      e.BoxTop = 33;
      // Timeline from t 0: pose change, raise at t 4, three shot kinds 0 to 2 at t 5, frames
      // flicker at 8, 12 and 16, and state 5 once the timer passes 20.
      int t = e.StateTimer;
      if (t == 0) SetEnemyPose(s, 0, 1);
      else if (t == 4) SetEnemyPose(s, 1, 2);
      else if (t == 5) {
        SoundS001At(s);
        SetEnemyPose(s, 1, 1);
        for (int kind = 0; kind <= 2; kind++) FireEnemyShot(s, kind, 16, 48);
      } else if (t == 8 || t == 16) e.Frame = 0;
      else if (t == 12) e.Frame = 1;
      if (++e.StateTimer > 20) SetEnemyState(s, 5);
      break;
    }
    case 5:
      SetEnemySpeedX(s, 3.5);
      e.Pose = 2;
      AnimateEnemyPingPong(s, 3, 4, 0);
      // Runs at speed 3.5 for 36 ticks, then stops and hides again.
      if (++e.StateTimer >= 36) {
        SetEnemyState(s, 1);
        SetEnemyPose(s, 0, 1);
        e.SpeedX = 0;
      }
      break;
    default: break;
  }
  return 0;
}

// ---- 210: jumper -----------------------------------------------------------------

static int Update210(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      SetupStageEnemy(s, {.Sheet = "enemy/e210.bmp", .Width = 96, .Height = 128, .Box = {16, 80, 4, 127},
                          .HitPoints = 28, .AttackPower = 7, .ReactionPresetA = 4});
      e.DeathCounter = 105;
      break;
    case 1:
      e.StateTimer++;
      // Frame 1 shows for ticks 40 to 49 of every 50, a blink while waiting.
      e.Frame = e.StateTimer % 50 > 39 ? 1 : 0;
      if (e.StateTimer == 80) {
        // Facing 1 means the player is at or to the right of the enemy's X.
        e.Facing = P.X >= e.X ? 1 : 0;
        SetEnemyState(s, 2);
      }
      break;
    case 2:
      e.StateTimer++;
      // The timer is incremented first, so ticks 1 to 9 crouch, tick 10 leaps with SpeedY -11.5,
      // and the drift of 2 per tick lasts only while Airborne.
      if (e.StateTimer < 10) {
        e.Pose = 1;
      } else if (e.StateTimer == 10) {
        e.Pose = 0;
        Sound("j001.wav", s);
        e.SpeedY = -11.5;
      } else if (e.Airborne) {
        e.SpeedX = e.Facing == 1 ? 2 : -2;
      } else {
        e.SpeedX = 0;
        SetEnemyState(s, 4);
      }
      break;
    case 4:
      if (e.StateTimer == 0) {
        e.Pose = 1;
        Sound("g001.wav", s);
        // The shot fires only on the first tick of state 4, and only when the player is level with
        // and in front of the enemy.
        if (IsLevelWithPlayer(s) && IsFacingPlayer(s)) {
          PlaySoundAtEnemy(&SoundBurn, s, -1.0f, -1);
          FireEnemyShot(s, 14, 16, 48);
        }
      }
      if (++e.StateTimer > 20) {
        SetEnemyState(s, 1);
        e.SpeedX = 0;
        SetEnemyPose(s, 0, 0);
      }
      break;
    default: break;
  }
  return 0;
}

// ---- 220: charging crawler (only shots ending in 5 or 7, and kind 11, hurt) --------

static int Update220(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e220.bmp", .Width = 32, .Height = 32, .Box = {2, 30, 27, 31}, .HitPoints = 999,
                        .AttackPower = 2, .ReactionPresetA = 4});
    // Reaction digits 5 and 7 and entry 11 get their own values on top of preset 4; these are what
    // let those shots through.
    SetEnemyReactionDigit(s, 5, -999);
    SetEnemyReactionDigit(s, 7, -999);
    e.Multipliers[9] = 1.0f;
    e.ReactionsA[11] = -992;
    return 0;
  }
  // HitPoints is reset to 999 every frame in states 1, 2 and 12, so any hit that leaves it under
  // 999 only sends the crawler to the stun state 12 and never accumulates.
  if (e.HitPoints < 999 && (e.State == 1 || e.State == 2 || e.State == 12)) SetEnemyState(s, 12);
  switch (e.State) {
    case 1:
      e.HitPoints = 999;
      e.AttackPower = 4;
      // Speed 1 toward the facing side; PatrolWalk may shorten it or reverse both speed and facing
      // at a wall or ledge.
      e.SpeedX = e.Facing == 1 ? 1 : -1;
      PatrolWalk(s);
      if (IsLevelWithPlayer(s)) {
        SetEnemyState(s, 2);
        e.Frame = 0;
        break;
      }
      // Frame 1 for 15 of every 50 ticks while crawling.
      e.Frame = (e.StateTimer / 5) % 10 > 6 ? 1 : 0;
      e.StateTimer++;
      break;
    case 2:
      e.HitPoints = 999;
      e.AttackPower = 4;
      if (IsLevelWithPlayer(s)) {
        SetEnemySpeedX(s, 5);
        PatrolWalk(s);
        e.StateTimer++;
      } else {
        e.SpeedX = 0;
        SetEnemyPose(s, 0, 0);
        SetEnemyState(s, 1);
        // The timer restarts at 1, not 0, when the charge is dropped.
        e.StateTimer = 1;
      }
      break;
    case 12:
      e.StateTimer++;
      e.SpeedX = 0;
      e.HitPoints = 999;
      SetEnemyPose(s, 0, 1);
      // Stunned and still for 100 ticks, then back to crawling.
      if (e.StateTimer >= 100) SetEnemyState(s, 1);
      break;
    default: break;
  }
  return 0;
}

// ---- 230: homing ghost -------------------------------------------------------------

static int Update230(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      SetupStageEnemy(s, {.Sheet = "enemy/e230.bmp", .Width = 32, .Height = 32, .Box = {2, 30, 2, 30}, .Carried = 0,
                          .Flying = 1, .Pose = 1});
      e.LingerFrames = 92;
      break;
    case 1:
      e.AttackPower = 0;
      // Fades in over 20 ticks with AttackPower 0, the pose frame stepping every 5 ticks.
      SetEnemyPose(s, 1, e.StateTimer / 5);
      SetEnemyReactions(s, 1);
      if (++e.StateTimer > 19) {
        SetEnemyState(s, 2);
        e.Pose = 0;
        SetEnemyReactions(s, 7);
      }
      break;
    case 2: {
      e.AttackPower = 3;
      double dx = (P.X + P.Width / 2) - (e.X + e.Width / 2);
      double dy = (P.Y + P.Height / 2) - (e.Y + e.Height / 2);
      // The truncated angle lies between -3 and 3, so the ghost moves in one of seven directions;
      // a player straight below gives atan2 about 1.57, truncated to 1, so SpeedX is 0.378 and
      // SpeedY 0.589.
      int whole = (int)std::atan2(dy, dx);  // whole radians only
      e.SpeedX = 0.7 * std::cos((double)whole);
      e.SpeedY = 0.7 * std::sin((double)whole);
      e.Frame = (e.StateTimer / 4) % 4;
      e.StateTimer++;
      break;
    }
    default: break;
  }
  return 0;
}

// ---- 240: mortar, 250: walking cannon --------------------------------------------

// Both leave their death to the common update once their debris is out.
static int DieWithDebris(int s) {
  // Setup sets DeathMode to 1; clearing it here after the debris spawns hands the death to the
  // common update.
  SpawnEnemyDebris(s);
  EnemyTable[s].DeathMode = 0;
  return -1;
}

static int Update240(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e240.bmp", .Width = 96, .Height = 64, .Box = {24, 72, 5, 63}, .HitPoints = 2,
                        .AttackPower = 4, .ReactionPresetA = 5});
    e.DeathMode = 1;
    return 0;
  }
  if (e.HitPoints < 1) return DieWithDebris(s);
  if (e.State == 1) {
    SetEnemyReactions(s, 5);
    // PingPong with 20 shows frames 0, 1, 2 for 20 ticks each and then 1 again; the state ends
    // after tick 70, before the cycle repeats.
    SetEnemyPose(s, 0, PingPong(e.StateTimer, 20));
    e.StateTimer++;
    FacePlayer(s);
    if (e.StateTimer > 70) SetEnemyState(s, 2);
  } else if (e.State == 2) {
    SetEnemyReactions(s, 4);
    SetEnemyPose(s, 1, 0);
    if (e.StateTimer == 0) {
      SoundS001At(s);
      // One kind 13 shot on entering state 2, then 71 ticks of recovery.
      FireEnemyShot(s, 13, 16, 16);
    }
    if (++e.StateTimer > 70) {
      SetEnemyState(s, 1);
      e.SpeedX = 0;
      SetEnemyPose(s, 0, 0);
    }
  }
  return 0;
}

static int Update250(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e250.bmp", .Width = 96, .Height = 96, .Box = {24, 72, 37, 95}, .HitPoints = 2,
                        .AttackPower = 4, .ReactionPresetA = 4});
    e.DeathMode = 1;
    return 0;
  }
  if (e.HitPoints < 1) return DieWithDebris(s);
  e.AttackPower = 4;
  if (e.State == 1) {
    e.StateTimer++;
    e.Pose = 0;
    FacePlayer(s);
    // Turns toward the player for 21 ticks before firing.
    if (e.StateTimer > 20) {
      SetEnemyState(s, 2);
      e.Frame = 0;
    }
  } else if (e.State == 2) {
    e.Pose = 1;
    if (e.StateTimer == 5) e.Frame = 1;
    if (e.StateTimer == 10) {
      e.Frame = 2;
      SoundS001At(s);
      // Three shot kinds, 5 to 7, fire together on tick 10, and the walk starts on tick 51.
      for (int kind = 5; kind <= 7; kind++) FireEnemyShot(s, kind, 16, 56);
    }
    if (++e.StateTimer == 51) {
      SetEnemyState(s, 5);
      e.SpeedX = 0;
    }
  } else if (e.State == 5) {
    e.Frame = PingPong(e.StateTimer, 8);
    // SubCounter is separate from StateTimer and is cleared only when the walk ends at tick 201,
    // so the facing flips at sub ticks 49, 99, 149 and 199.
    e.SubCounter++;
    e.Pose = 2;
    e.StateTimer++;
    SetEnemySpeedX(s, 3);
    PatrolWalk(s);
    if (e.SubCounter % 50 == 49) FlipEnemyFacing(s);  // the step already taken goes on the old way
    if (e.StateTimer == 201) {
      SetEnemyState(s, 1);
      e.SubCounter = 0;
      SetEnemyPose(s, 0, 0);
      e.SpeedX = 0;
    }
  }
  return 0;
}

// ---- 260: nest, 2600: crawler ------------------------------------------------------

static int Update260(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e260.bmp", .Width = 64, .Height = 64, .Box = {8, 56, 5, 63}, .HitPoints = 6,
                        .AttackPower = 6, .ReactionPresetA = 4});
    e.DeathCounter = 52;
    e.SpriteUnmirrored = 1;
    return 0;
  }
  SetEnemyPose(s, 0, 0);
  FacePlayer(s);
  // Hatches a 2600 crawler at ticks 39, 79 and 119, three per 201-tick cycle, a quarter of the
  // width in from X with the nest's facing.
  if (e.StateTimer % 40 == 39 && e.StateTimer <= 120) SpawnEnemy(s, 2600, e.X + e.Width / 4, e.Y, e.Facing, 4);
  if (++e.StateTimer > 200) e.StateTimer = 0;
  return 0;
}

// Nothing to hold on to within 3 pixels around the box.
static bool HasNoHold(int s) {
  const EnemySlot &e = EnemyTable[s];
  EnemyBox b = EffectiveMainBox(e);
  // The main box is widened by 3 pixels on every side before the map is asked; contacts 0, 3 and 5
  // count as nothing to hold.
  int c = ClassifyMapContact(s, e.X, e.Y, b.Left - 3, b.Right + 3, b.Top - 3, b.Bottom + 3, 0, 0);
  return c == 0 || c == 3 || c == 5;
}

static int Update2600(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e2600.bmp", .Width = 32, .Height = 32, .Box = {2, 30, 13, 31}, .AttackPower = 4,
                        .ReactionPresetA = 7});
    e.DrawLayer = 14;
    // Each crawler is thrown out by a hop of speed 3 toward its facing with SpeedY -8, and it
    // climbs only after landing.
    e.SpeedX = e.Facing == 1 ? 3 : -3;
    e.Airborne = 1;
    e.WallClimber = 0;
    e.SpeedY = -8;
    return 0;
  }
  if (e.State == 1) {
    if (!e.Airborne) {
      SetEnemyState(s, 2);
      e.WallClimber = 1;
      e.SpeedY = 0;
    }
  } else if (e.State == 2) {
    SetEnemySpeedX(s, 3);
    e.Pose = e.Counter;
    // Frames run 0, 2, 1, 2 in five-tick steps, repeating every 20 ticks.
    e.Frame = (e.StateTimer / 5) % 2 == 1 ? 2 : (e.StateTimer / 10) % 2;
    e.StateTimer++;
    // With no hold left, the crawler drops as a plain falling enemy and climbs again after
    // landing.
    if (HasNoHold(s)) {
      SetEnemyState(s, 1);
      e.SpeedX = 0;
      e.Flying = 0;
      e.Airborne = 1;
      e.WallClimber = 0;
      e.SpeedY = 0;
    }
  }
  return 0;
}

// ---- 270: burrower -----------------------------------------------------------------

static int Update270(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e270.bmp", .Width = 64, .Height = 64, .Box = {8, 56, 5, 63}, .HitPoints = 2});
    e.LingerFrames = 92;
    return 0;
  }
  if (e.State == 1) {
    // The emerge frame is StateTimer / 5, capped at 8, reached on tick 40.
    SetEnemyPose(s, 0, e.StateTimer / 5 < 8 ? e.StateTimer / 5 : 8);
    e.StateTimer++;
    // A feet effect spawns on ticks where GetRandom(100) is under 30.
    if (GetRandom(100) < 30) SpawnEnemyFeetEffect(s);
    if (e.StateTimer > 45) {
      SetEnemyState(s, 2);
      SetEnemyReactions(s, 7);
    }
  } else if (e.State == 2) {
    e.AttackPower = 4;
    SetEnemyPose(s, 1, PingPong(e.StateTimer, 5));
    // Aims once on entry, then runs straight at speed 3.
    if (e.StateTimer == 0) FacePlayer(s);
    e.SpeedX = e.Facing == 1 ? 3 : -3;
    // Once grounded with no free step left, it is killed with DropPercent cleared.
    if (GetFreeStepX(s) == 0 && !e.Airborne) {
      e.HitPoints = 0;
      e.DropPercent = 0;
    }
    e.StateTimer++;
  }
  return 0;
}

// ---- 280: thrower, 2800 and 2810: bombs ---------------------------------------------

static int Update280(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e280.bmp", .Width = 64, .Height = 64, .Box = {8, 56, 17, 63}, .HitPoints = 2,
                        .AttackPower = 6, .ReactionPresetA = 4});
    e.DrawLayer = 14;
    return 0;
  }
  e.Pose = 0;
  e.AttackPower = 4;
  int t = e.StateTimer;
  // Throw animation over a 121-tick cycle: frames 1, 2, 3 at ticks 10 to 20, back through 2 and 1
  // to 0 by tick 50.
  if (t == 10 || t == 45) e.Frame = 1;
  else if (t == 15 || t == 40) e.Frame = 2;
  else if (t == 20) e.Frame = 3;
  else if (t == 50) e.Frame = 0;
  if (t == 20) {
    // The bomb starts at X + 8 facing 0 or X + 24 facing 1, 20 pixels down, with the thrower's
    // facing.
    SpawnEnemy(s, 2800, e.X + e.Facing * 16 + 8, e.Y + 20, e.Facing, 4);
    SoundS001At(s);
  }
  if (++e.StateTimer > 120) e.StateTimer = 0;
  return 0;
}

static int UpdateBomb(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e2800.bmp", .Width = 32, .Height = 32, .Box = {2, 30, 2, 30}, .Carried = 0,
                        .AttackPower = 2, .ReactionPresetA = 7, .DropPercent = 0});
    if (e.TypeId == 2800) {
      e.Hidden = 0;
      SetEnemySpeedX(s, 3.5);
      e.SpeedY = -12;
    } else {
      // A 2810 starts one width behind its spawn X when Facing is 1, and is thrown faster and
      // higher than a 2800.
      e.PreciseX = e.X - e.Facing * e.Width;
      SetEnemySpeedX(s, 5.5);
      e.SpeedY = -16;
      e.DrawLayer = 14;
    }
    return 0;
  }
  // Bombs only cycle frames 0 to 2 every 5 ticks; their flight comes from the speeds set at setup.
  e.Frame = (e.StateTimer / 5) % 3;
  e.StateTimer++;
  return 0;
}

// ---- 290: turret --------------------------------------------------------------------

static int Update290(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e290.bmp", .Width = 32, .Height = 32, .Box = {2, 30, 2, 30}, .Flying = 1,
                        .AttackPower = 4, .ReactionPresetA = 7});
    e.Pose = e.Facing;
    return 0;
  }
  int t = e.StateTimer;
  e.Frame = 0;
  // Frame 1 flickers at ticks 71 to 79, 151 to 159 and 231 to 239 of the 241-tick cycle, and frame
  // 2 covers 41 to 69 around the volley.
  if (t % 80 > 70) e.Frame = 1;
  if (t >= 41 && t <= 69) e.Frame = 2;
  if (t == 60) {
    SoundS001At(s);
    // The shot's vertical offset is 32 when Facing is 0 and 0 when Facing is 1.
    for (int kind = 8; kind <= 10; kind++) FireEnemyShot(s, kind, 16, 32 - e.Facing * 32);
  }
  if (++e.StateTimer > 240) e.StateTimer = 0;
  return 0;
}

int UpdateStageEnemies(int slot, int typeId, int shakeX, int shakeY) {
  // Types that IsStageEnemyType rejects return 0 untouched; accepted types missing from this
  // switch go on to UpdateLaterStageEnemies, the only user of the shake values.
  if (!IsStageEnemyType(typeId)) return 0;
  switch (typeId) {
    case 200: return Update200(slot);
    case 210: return Update210(slot);
    case 220: return Update220(slot);
    case 230: return Update230(slot);
    case 240: return Update240(slot);
    case 250: return Update250(slot);
    case 260: return Update260(slot);
    case 2600: return Update2600(slot);
    case 270: return Update270(slot);
    case 280: return Update280(slot);
    case 2800:
    case 2810: return UpdateBomb(slot);
    case 290: return Update290(slot);
    default: return UpdateLaterStageEnemies(slot, typeId, shakeX, shakeY);
  }
}
