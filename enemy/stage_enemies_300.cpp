// The stage enemies 300 to 450, with the dasher 3100 and the bomb 3600 that
// the bomber drops.
#include "enemy/damage_reactions.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_update.h"
#include "enemy/platforms_water.h"
#include "enemy/stage_enemy_blocks.h"
#include "shots/effect.h"
#include "shots/effect_spawn.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/movement.h"
#include "stage/stage_frame.h"

// Runs the per-frame behaviour of stage enemy types 300 to 450, plus the dasher variant 3100 and
// the bomb 3600. UpdateStageEnemies300To450 picks a routine by type id, and that routine reads and
// writes the EnemyTable slot at the given index. Each routine branches on State. State 0 calls
// SetupStageEnemy with the sheet, size, hit box and combat values, and the later states drive
// animation, speeds and the moves between states. Fields such as StateTimer, SubCounter, Angle and
// HistoryIndex carry different per-type meanings. P only reads the player's position and box.
static const PlayerRecordData &P = PlayerRecord;

// Adds Camera.Y so the result can be compared against fixed screen limits such as 32, 416 and 481.
static int ScreenY(const EnemySlot &e) { return e.Y + Camera.Y; }

// ---- 300: flapping swooper -----------------------------------------------------------

// The flap cycle on SubCounter: bursts that slow down by 0.01 a frame.
static void FlapCycle(int s) {
  // Angle holds the burst strength and is reset to 1.0 at count 12. Speed is applied only once the
  // counter passes 13, and the counter keeps rising until Angle drops under 0.25. Starting from
  // 1.0, that takes roughly 75 steps of 0.01.
  EnemySlot &e = EnemyTable[s];
  int c = e.SubCounter;
  if (c == 0) e.Frame = 0;
  else if (c == 4) e.Frame = 1;
  else if (c == 12) {
    e.Frame = 2;
    e.Angle = 1.0f;
  }
  e.SubCounter++;
  if (e.SubCounter > 13) {
    float f = e.Angle;
    SetEnemySpeedX(s, f * 3);
    // Pose 1 gives a positive SpeedY and Pose 2 a negative one. Pose 0 leaves SpeedY as it was, so
    // the burst is purely horizontal.
    if (e.Pose == 1) e.SpeedY = f * 3;
    else if (e.Pose == 2) e.SpeedY = -f * 3;
    f -= 0.01;
    if (f < 0) f = 0;
    e.Angle = f;
    // Restarting the counter replays frames 0, 1 and 2 and resets Angle to 1.0 at count 12, which
    // starts the next burst.
    if (f < 0.25f) e.SubCounter = 0;
  }
}

static int Update300(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e300.bmp", .Width = 64, .Height = 64, .Box = {18, 46, 28, 36}, .Carried = 0,
                        .Flying = 1, .AttackPower = 4, .ReactionPresetA = 7});
    e.Angle = 0.25f;
  } else if (e.State == 1) {
    // With Facing 0 the test passes whenever P.X is greater than e.X - 213, so a player on the
    // other side passes as well.
    bool near = e.Facing == 0 ? e.X - P.X < 213 : P.X - e.X < 213;
    if (near) {
      SetEnemyState(s, 2);
      // Restarts the flap cycle from its first frame as the chase begins. FlapCycle still runs
      // every frame in every state.
      e.SubCounter = 0;
    }
  } else if (e.State == 2) {
    if (e.StateTimer == 0) {
      // The vertical gap is sampled only on the first frame of state 2. For example, a gap of 100
      // gives Pose 1 and a gap of -64 gives Pose 2. Anything in between keeps the current Pose,
      // and the choice holds for the rest of the state.
      int d = PlayerBoxCentreY() - SlotBoxCentreY(e);
      if (d > 64) e.Pose = 1;
      else if (d <= -64) e.Pose = 2;
    }
    e.StateTimer++;
  }
  FlapCycle(s);
  return 0;
}

// ---- 310 and 3100: dashers -----------------------------------------------------------

static int UpdateDasher(int s, int type) {
  EnemySlot &e = EnemyTable[s];
  // Type 3100 shares the setup of 310, then swaps in its own frame graphic and uses looping
  // animation instead of ping-pong.
  bool loop = type == 3100;
  switch (e.State) {
    case 0:
      SetupStageEnemy(s, {.Sheet = "enemy/e310.bmp", .Width = 32, .Height = 32, .Box = {2, 30, 3, 31}, .AttackPower = 2,
                          .ReactionPresetA = 7});
      // This has to follow SetupStageEnemy so that it replaces the graphic loaded from the e310
      // sheet.
      if (loop) e.FrameGraphic = StagePicture("enemy/e3100.bmp");
      break;
    case 1:
      if (loop) AnimateEnemyLoop(s, 4, 5, 0);
      else AnimateEnemyPingPong(s, 3, 5, 0);
      // In state 1 the dasher walks at 1 until IsLevelWithPlayer holds. State 2 then runs at 4 for
      // as long as the test keeps holding.
      e.SpeedX = e.Facing == 1 ? 1 : -1;
      PatrolWalk(s);
      if (IsLevelWithPlayer(s)) {
        e.StateTimer = 0;
        e.Frame = 0;
        e.State = 2;
      }
      e.StateTimer++;
      break;
    case 2:
      if (loop) AnimateEnemyLoop(s, 4, 2, 0);
      else AnimateEnemyPingPong(s, 3, 2, 0);
      if (IsLevelWithPlayer(s)) {
        e.SpeedX = e.Facing == 1 ? 4 : -4;
        PatrolWalk(s);
        e.StateTimer++;
      } else {
        // Losing the level test stops the dasher and returns it to the walk with StateTimer set to
        // 1. The state is assigned directly, so the timer is set by hand.
        e.StateTimer = 1;
        e.SpeedX = 0;
        SetEnemyPose(s, 0, 0);
        e.State = 1;
      }
      break;
    default: break;
  }
  return 0;
}

// ---- 320: water leaper ------------------------------------------------------------------

static void StartLeaperFall(EnemySlot &e) { e.SubCounter = 1; }

// Rejects a target Y when the 32-pixel band starting at the box top hits map contact 1, 2 or 21.
// Otherwise it requires a nonzero medium in the next 32-pixel band below.
static bool LeaperCanRiseTo(int s, int y) {
  const EnemySlot &e = EnemyTable[s];
  int c = ClassifyMapContact(s, e.X, y, e.BoxLeft, e.BoxRight, e.BoxTop, e.BoxTop + 32, ContactTableEnemy, 0);
  if (c == 1 || c == 2 || c == 21) return false;
  return GetMediumAtBoxCentre(e.X, y, e.BoxLeft, e.BoxRight, e.BoxTop + 32, e.BoxTop + 64, 1, 0, 1) != 0;
}

static void LeaperRise(int s) {
  EnemySlot &e = EnemyTable[s];
  // Below screen Y 416 the leaper keeps its speed untouched and does not check the map.
  if (ScreenY(e) > 416) return;
  if (e.SpeedY >= 0) return StartLeaperFall(e);
  // The cast truncates toward zero, so a SpeedY of -0.5 gives 0 and the loop does not run, which
  // starts the fall. The loop tries the largest rise first and shrinks it by 1 each time. Example:
  // with SpeedY -12 and the first acceptable step at -8, SpeedY becomes -12 + 4 = -8.
  int full = (int)e.SpeedY;
  for (int step = full; step < 0; step++) {
    if (LeaperCanRiseTo(s, e.Y + step)) {
      e.SpeedY += step - full;
      if (ScreenY(e) <= 32) StartLeaperFall(e);
      return;
    }
  }
  StartLeaperFall(e);
}

static int Update320(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      SetupStageEnemy(s, {.Sheet = "enemy/e320.bmp", .Width = 96, .Height = 192, .Box = {4, 92, 48, 160}, .Carried = 0,
                          .Flying = 1, .AttackPower = 4});
      // Changes two reaction digits after setup, because this type passes no ReactionPresetA.
      SetEnemyReactionDigit(s, 8, 0);
      SetEnemyReactionDigit(s, 1, 0);
      break;
    case 1: {
      double d = PlayerCentreXOf() - SlotCentreX(e);
      // The leap is triggered when the horizontal centres are less than 96 apart on either side.
      if (d > -96 && d < 96) {
        e.Facing = PlayerCentreXOf() < e.X ? 0 : 1;
        e.State = 2;
      }
      break;
    }
    case 2: {
      if (e.StateTimer == 0) e.SpeedY = -12;
      // SubCounter 0 means rising and 1 means falling. The frames run 0, 1, 2, 1 every 3 frames
      // while rising and every 6 while falling. DrawOffsetX alternates 0 and 1 with k.
      int k = e.SubCounter == 0 ? e.StateTimer / 3 : e.StateTimer / 6;
      e.Frame = k % 4 == 3 ? 1 : k % 4;
      e.DrawOffsetX = k % 2;
      e.StateTimer++;
      if (e.SubCounter == 0) {
        LeaperRise(s);
        if (e.SubCounter == 0 && ScreenY(e) <= 32) StartLeaperFall(e);
      } else {
        e.SpeedY = 3.0;
        // The fall ends at the quotient of SpawnCell by 10000, times 32. For example, 70012 gives
        // Y 224. The counters are then cleared so the next leap starts with SpeedY -12.
        if (e.Y >= e.SpawnCell / 10000 * 32) {
          e.SpeedY = 0;
          e.StateTimer = 0;
          e.SubCounter = 0;
          e.State = 1;
        }
      }
      break;
    }
    default: break;
  }
  return 0;
}

// ---- 330: shooter -------------------------------------------------------------------------

static int Update330(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e330.bmp", .Width = 64, .Height = 64, .Box = {8, 56, 5, 63}, .HitPoints = 2,
                        .AttackPower = 6, .ReactionPresetA = 5});
  } else if (e.State == 1) {
    // Setup passes AttackPower 6, but both active states overwrite it with 4 every frame. The
    // reactions are 5 while idling and 4 while firing.
    e.AttackPower = 4;
    SetEnemyReactions(s, 5);
    SetEnemyPose(s, 0, PingPongColumn(e.StateTimer, 7));
    FacePlayer(s);
    // StateTimer runs 0 to 60 before the switch, so the idle phase lasts 61 frames and the firing
    // phase 81.
    if (++e.StateTimer > 60) SetEnemyState(s, 2);
  } else if (e.State == 2) {
    e.AttackPower = 4;
    SetEnemyReactions(s, 4);
    SetEnemyPose(s, 1, 0);
    if (e.StateTimer == 0) {
      PlaySoundAtEnemy(&SoundS001, s, -1.0f, -1);
      FireEnemyShot(s, 11, 0, 0);
    }
    if (++e.StateTimer > 80) {
      SetEnemyState(s, 1);
      e.SpeedX = 0;
      SetEnemyPose(s, 0, 0);
    }
  }
  return 0;
}

// ---- 340: hopper ----------------------------------------------------------------------------

static int Update340(int s) {
  EnemySlot &e = EnemyTable[s];
  // Speed is worked out from Facing at the top of the frame. Facing only changes at the end of
  // state 1, so state 2 uses the new side from its first frame.
  double speed = e.Facing == 1 ? 1.5 : -1.5;
  switch (e.State) {
    case 0:
      SetupStageEnemy(s, {.Sheet = "enemy/e340.bmp", .Width = 96, .Height = 96, .Box = {28, 68, 45, 95}, .HitPoints = 2,
                          .AttackPower = 4, .ReactionPresetA = 7});
      break;
    case 1: {
      int t = e.StateTimer;
      e.Pose = 0;
      // The crouch shows frames 0, 1 and 0 at 0, 10 and 20 over 31 frames. It then turns toward
      // the player's centre.
      if (t == 0 || t == 20) e.Frame = 0;
      else if (t == 10) e.Frame = 1;
      if (++e.StateTimer > 30) {
        e.Facing = PlayerCentreXOf() > SlotCentreX(e) ? 1 : 0;
        SetEnemyState(s, 2);
      }
      break;
    }
    case 2:
      if (e.StateTimer < 10) {
        SetEnemyPose(s, 1, 0);
        e.StateTimer++;
      } else if (e.StateTimer == 10) {
        SetEnemyPose(s, 1, 1);
        e.StateTimer = 11;
        e.SpeedX = speed;
        e.SpeedY = -10;
      } else if (e.Airborne) {
        SetEnemyPose(s, 1, 1);
        e.SpeedX = speed;
      } else {
        SetEnemyState(s, 1);
        SetEnemyPose(s, 1, 0);
        e.SpeedX = 0;
      }
      break;
    default: break;
  }
  return 0;
}

// ---- 350: armoured flyer ------------------------------------------------------------------

static int Update350(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e350.bmp", .Width = 64, .Height = 96, .Box = {12, 48, 8, 92}, .HitPoints = 4,
                        .Flying = 1, .AttackPower = 3, .ReactionPresetA = 4, .NextState = 2});
    // Setup hands this flyer NextState 2, and FrontGuard is set after SetupStageEnemy.
    e.FrontGuard = 1;
  } else if (e.State == 1) {
    if (e.StateTimer == 0) {
      SetEnemyPose(s, 0, 0);
      SetEnemyReactions(s, 5);
    }
    // The turn sequence runs as follows. Frames t/6 play up to t = 17, the facing flips at 18, and
    // pose 1 frame 1 shows through 23. State 2 starts at t = 24 with reactions 4.
    int t = ++e.StateTimer;
    if (t <= 17) e.Frame = t / 6;
    if (t == 18) FlipEnemyFacing(s);
    if (t >= 18 && t <= 23) SetEnemyPose(s, 1, 1);
    if (t > 23) {
      SetEnemyState(s, 2);
      e.Pose = 1;
      SetEnemyReactions(s, 4);
    }
  } else if (e.State == 2) {
    e.StateTimer++;
    e.Pose = 1;
    AnimateEnemyPingPong(s, 3, 2, 0);
    SetEnemySpeedX(s, 4);
    // SpeedY swaps between 0.5 and -0.5 every 4 frames to give a bob while the flyer moves at 4.
    e.SpeedY = e.StateTimer % 8 < 4 ? 0.5 : -0.5;
    // The flight ends when GetFreeStepX reports no room or after 81 frames. Both speeds are
    // cleared before the turn.
    if (GetFreeStepX(s) == 0 || e.StateTimer > 80) {
      e.SpeedX = 0;
      e.SpeedY = 0;
      SetEnemyState(s, 1);
    }
  }
  return 0;
}

// ---- 360: bomber, 3600: its bomb -------------------------------------------------------

static int Update360(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e360.bmp", .Width = 64, .Height = 64, .Box = {16, 48, 20, 44}, .Carried = 0,
                        .Flying = 1, .AttackPower = 4, .ReactionPresetA = 7});
    // SubCounter is only advanced in state 2, so zeroing it here makes it count frames from the
    // drop.
    e.SubCounter = 0;
  } else if (e.State == 1) {
    e.StateTimer++;
    AnimateEnemyPingPong(s, 3, 8, 0);
    SetEnemySpeedX(s, 4);
    double pc = (int)PlayerCentreXOf();
    // d is the distance from the bomber's centre to the player's centre, measured in the facing
    // direction. A player behind gives a negative d, which also passes the test below 96.
    double d = e.Facing == 1 ? pc - SlotCentreX(e) : SlotCentreX(e) - pc;
    if (d < 96) {
      e.SpeedX = 0;
      SetEnemyState(s, 2);
      SpawnChildEnemy(s, 3600, 19, 21, 5);
      e.Pose = 1;
    }
  } else if (e.State == 2) {
    e.StateTimer++;
    AnimateEnemyPingPong(s, 3, 8, 0);
    // The post-increment compares the old value, so the bomber resumes speed 4 on the 20th frame
    // after the drop.
    if (e.SubCounter++ == 19) SetEnemySpeedX(s, 4);
  }
  return 0;
}

static int Update3600(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e3600.bmp", .Width = 32, .Height = 32, .Box = {6, 28, 6, 28}, .AttackPower = 2,
                        .ReactionPresetA = 7, .DropPercent = 0});
    // A bomb spawned facing 1 is moved left by its own width. SyncEnemyX is called after this
    // direct change to X.
    if (e.Facing == 1) {
      e.X -= e.Width;
      SyncEnemyX(s);
    }
    e.Airborne = 1;
    e.SpeedY = -4;
    e.StopsAtThinFloors = 0;
    e.DrawLayer = 14;
    e.SpriteUnmirrored = 1;
  } else if (e.State == 1 && !e.Airborne) {
    FacePlayer(s);
    PlaySoundAtEnemy(&SoundS001, s, -1.0f, -1);
    for (int kind = 25; kind <= 27; kind++) FireEnemyShot(s, kind, e.Width / 2, e.Height / 2);
    SpawnEffect(32, 1, e.X + e.Width / 2, e.Y, 0);
    SpawnEffect(32, 1, e.X + e.Width / 2, e.Y, 1);
    e.FreeFlag = 2;
    return -1;
  }
  return 0;
}

// ---- 370: charger --------------------------------------------------------------------------

static void ChargerBob(int s) {
  EnemySlot &e = EnemyTable[s];
  // DrawOffsetY alternates 0 and 2, switching every 2 frames. ChargerBob also advances StateTimer,
  // so both states are timed here.
  e.DrawOffsetY = ((e.StateTimer / 2) % 2) * 2;
  AnimateEnemyPingPong(s, 3, 3, 0);
  e.StateTimer++;
}

static int Update370(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e370.bmp", .Width = 64, .Height = 64, .Box = {8, 56, 5, 63}, .HitPoints = 8,
                        .AttackPower = 4, .ReactionPresetA = 4});
    FacePlayer(s);
    e.Airborne = 1;
  } else if (e.State == 1) {
    // SetEnemySpeedX runs only on the ground, so the charger keeps whatever SpeedX it had while
    // airborne from setup.
    if (!e.Airborne) SetEnemySpeedX(s, 5);
    e.Pose = 0;
    ChargerBob(s);
    if (TestPlayerContactMargins(s, 96, 96, 480, 480)) {
      FacePlayer(s);
      e.SpeedX = 0;
      SetEnemyState(s, 2);
    }
    EnemyBox b = EffectiveMainBox(e);
    // The map is tested at the position after this frame's SpeedX. Contact 1 there zeroes
    // HitPoints and DropPercent.
    if (ClassifyMapContact(s, e.X + (int)e.SpeedX, e.Y, b.Left, b.Right, b.Top, b.Bottom, ContactTableEnemy, 0) ==
        1) {
      e.HitPoints = 0;
      e.DropPercent = 0;
    }
  } else if (e.State == 2) {
    // The charger stands still for 10 frames after spotting the player. It then jumps with SpeedY
    // -20 and SpeedX 3.5 toward its facing, clears Carried, and spawns a 5110 bomb 9 pixels right
    // of its X.
    if (e.StateTimer == 10) {
      e.Pose = 1;
      e.Carried = 0;
      e.SpeedX = e.Facing == 1 ? 3.5 : -3.5;
      e.SpeedY = -20;
      SpawnEnemy(s, 5110, e.X + 9, e.Y, e.Facing, 5);
    }
    ChargerBob(s);
  }
  return 0;
}

// ---- 380: blower ----------------------------------------------------------------------------

static int Update380(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e380.bmp", .Width = 64, .Height = 64, .Box = {8, 56, 5, 63}, .HitPoints = 5,
                        .AttackPower = 6, .ReactionPresetA = 4});
  } else if (e.State == 1) {
    int t = e.StateTimer++;
    e.Frame = (t / 2) % 3;  // the column by the count before the step, the push by the one after it
    SpawnFloorDustSide(e.Facing, e.X, e.Width);
    // The blower pushes only while facing the player, with MoveMode not 4 and PlayState 0. For
    // example, t = 4 shows frame 2, and StateTimer 5 gives a push of 2 signed by Facing.
    if (IsFacingPlayer(s) && P.MoveMode != 4 && P.PlayState == 0) {
      PushPlayerHorizontally(ApplyFacingSign(e.StateTimer % 2 + 1, e.Facing), 0, 0, 0);
    }
  }
  return 0;
}

// ---- 390: lantern, 400: lantern marker -------------------------------------------------

static int Update390(int s, int type) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    // Type 400 is a hidden 32 by 32 flyer with no attack, and it stops after setup.
    if (type == 400) {
      SetupStageEnemy(s, {.Sheet = "enemy/e390.bmp", .Width = 32, .Height = 32, .Box = {0, 32, 0, 32}, .Carried = 0,
                          .Flying = 1, .DropPercent = 0});
      e.Hidden = 1;
      return 0;
    }
    SetupStageEnemy(s, {.Sheet = "enemy/e390.bmp", .Width = 64, .Height = 64, .Box = {17, 44, 11, 63}, .HitPoints = 5,
                        .AttackPower = 6, .ReactionPresetA = 4});
    e.FadeOnDeath = 1;
    // Effect 82 is spawned only when EventCounter is 0. Its X is offset by Facing * 4 - 2, which
    // is -2 for Facing 0 and +2 for Facing 1.
    if (EventCounter == 0) SpawnEffect(82, 1, e.X + e.Width / 2 + e.Facing * 4 - 2, SlotBoxCentreY(e) - 24, s);
    e.DeathMode = 1;
    e.MovesInWorldStop = 1;
    return 0;
  }
  // This comes before the type 400 return so that both types set FadeVeilClosing every frame in
  // state 1.
  if (e.State == 1) FadeVeilClosing = 1;
  if (type == 400) return 0;
  if (e.State == 1 && !WorldStopFlag) {
    AnimateEnemyPingPong(s, 6, 6, 0);
    // Maps the six ping-pong columns to the frames 0, 1, 0, 1, 1, 1. Animation and the timer pause
    // while WorldStopFlag is set.
    static const int map[6] = {0, 1, 0, 1, 1, 1};
    if (e.Frame >= 0 && e.Frame < 6) e.Frame = map[e.Frame];
    e.StateTimer++;
  }
  if (e.HitPoints < 1) {
    if (!WorldStopFlag) {
      for (int kind = 30; kind <= 32; kind++) FireEnemyShot(s, kind, e.Width / 2, e.Height / 2);
    }
    // On death, shot kinds 30 to 32 fire each frame that HitPoints stays below 1 and WorldStopFlag
    // is clear. DeathMode is then dropped from 1 to 0.
    e.DeathMode = 0;
  }
  return 0;
}

// ---- 410: dropper ----------------------------------------------------------------------------

static int Update410(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      SetupStageEnemy(s, {.Sheet = "enemy/e410.bmp", .Width = 64, .Height = 64, .Box = {12, 52, 0, 32}, .HitPoints = 2,
                          .Flying = 1, .AttackPower = 2, .ReactionPresetA = 4});
      break;
    case 1: {
      AnimateEnemyPingPong(s, 3, 12, 0);
      e.StateTimer++;
      int playerBottom = (int)P.Y + P.BoxBottom;
      // The dropper triggers when its box top is not below the player's box bottom and the centres
      // are less than 192 apart horizontally.
      if (!(e.Y + e.BoxTop > playerBottom)) {
        double d = PlayerCentreXOf() - SlotCentreX(e);
        if (d > -192 && d < 192) {
          e.Facing = d < 0 ? 0 : 1;
          SetEnemyState(s, 10);
        }
      }
      break;
    }
    case 10:
      // The states run in the order 1, 10, 5, 7, 2. In state 10 the frame steps every 4 frames.
      // When Frame reaches 3 it is held at 2, and the dropper stops flying and extends BoxBottom
      // to 63 so it falls.
      SetEnemyPose(s, 1, e.StateTimer / 4);
      e.StateTimer++;
      if (e.Frame >= 3) {
        e.Frame = 2;
        SetEnemyState(s, 5);
        e.Flying = 0;
        e.BoxBottom = 63;
      }
      break;
    case 5:
      // On landing the dropper faces the player and shrinks its box from the top to 41. The state
      // 7 animation then leads into the endless patrol of state 2.
      if (!e.Airborne) {
        FacePlayer(s);
        SetEnemyState(s, 7);
        SetEnemyPose(s, 2, 0);
        e.BoxTop = 41;
      }
      break;
    case 7:
      SetEnemyPose(s, 2, e.StateTimer / 4);
      e.StateTimer++;
      if (e.Frame >= 3) {
        FacePlayer(s);
        SetEnemyState(s, 2);
        SetEnemyPose(s, 3, 0);
      }
      break;
    case 2:
      SetEnemySpeedX(s, 1);
      PatrolWalk(s);
      AnimateEnemyPingPong(s, 3, 10, 0);
      e.StateTimer++;
      break;
    default: break;
  }
  return 0;
}

// ---- 420: lurker ------------------------------------------------------------------------------

static int Update420(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      // Before setup, the lurker is lifted 2 pixels through PreciseY, and Y is then copied from
      // it.
      e.PreciseY -= 2;
      e.Y = (int)e.PreciseY;
      SetupStageEnemy(s, {.Sheet = "enemy/e420.bmp", .Width = 64, .Height = 64, .Box = {16, 48, 16, 48}, .Carried = 0,
                          .Flying = 1, .AttackPower = 3, .ReactionPresetA = 5});
      e.SpriteUnmirrored = 1;
      break;
    case 1:
      e.StateTimer++;
      // The lurker waits 106 frames, showing frame 1 from frame 100. It then turns to reactions 4
      // and homes at 0.75 until it touches the player.
      if (e.StateTimer >= 100) e.Frame = 1;
      if (e.StateTimer == 106) {
        SetEnemyReactions(s, 4);
        e.Pose = 1;
        SetEnemyState(s, 2);
        e.Frame = 0;
      }
      break;
    case 2:
      e.Frame = PingPongColumn(e.StateTimer, 4);
      AimAtPlayer(s, 0.75, 0, 0);
      FacePlayer(s);
      e.StateTimer++;
      if (TestPlayerContact(s)) SetEnemyState(s, 5);
      break;
    case 5:
      e.Frame = PingPongColumn(e.StateTimer, 2);
      e.SpeedX = 0;
      e.SpeedY = -3;
      e.StateTimer++;
      // After a touch it rises at 3 until the map 14 pixels above its box top gives contact 1. It
      // then stops and goes back to the wait with reactions 5.
      if (ClassifyMapContact(s, e.X, e.Y, e.BoxLeft, e.BoxRight, e.BoxTop - 14, e.BoxBottom, ContactTableEnemy, 0) ==
          1) {
        SetEnemyReactions(s, 5);
        e.SpeedY = 0;
        SetEnemyState(s, 1);
        SetEnemyPose(s, 0, 0);
      }
      break;
    default: break;
  }
  return 0;
}

// ---- 430: crusher (home y in HistoryIndex) ------------------------------------------------

static int Update430(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e430.bmp", .Width = 96, .Height = 128, .Box = {4, 92, 45, 105}, .Flying = 1,
                        .AttackPower = 7, .DropPercent = 0});
    // HistoryIndex keeps the home Y from setup, cast to int16_t, for the return trip in state 5.
    e.NoDespawn = 1;
    e.SpriteUnmirrored = 1;
    if (EventCounter == 0) FireEnemyShotDir(s, 18, 32, 0, 0);
    e.HistoryIndex = (int16_t)e.Y;
    return 0;
  }
  // FacePlayer runs every frame in every state after setup.
  FacePlayer(s);
  switch (e.State) {
    case 1: {
      int px = (int)P.X, py = (int)P.Y;
      // The trigger area is as wide as the crusher plus 44 pixels on each side and reaches 480
      // pixels down from its top. Entering it clears Flying so the crusher drops.
      if (TestRectsOverlap(px + P.BoxLeft, py + P.BoxTop, px + P.BoxRight, py + P.BoxBottom, e.X - 44, e.Y,
                           e.X + e.Width + 44, e.Y + 480)) {
        e.State = 2;
        e.Flying = 0;
      }
      break;
    }
    case 2:
      // State 2 waits while the crusher is airborne and still above screen Y 481. Landing or
      // passing that line plays the sound and starts state 5 with flying restored.
      if (e.Airborne && ScreenY(e) < 481) break;
      SoundAtSlot("g001.wav", s);
      e.State = 5;
      e.SpeedY = 0;
      e.Flying = 1;
      break;
    case 5:
      e.StateTimer++;
      if (e.StateTimer == 99) e.SpeedY = -1.5;
      // Y + SpeedY is the next position. For example, with home 100, Y 300 and SpeedY -1.5, 100 <
      // 298.5 holds, so Y is put back to home and the crusher rearms in state 1.
      if (e.StateTimer >= 101 && e.HistoryIndex < e.Y + e.SpeedY) {
        e.Y = e.HistoryIndex;
        SyncEnemyY(s);
        e.State = 1;
        e.SpeedY = 0;
      }
      break;
    default: break;
  }
  return 0;
}

// ---- 440: cannon block, 450: flying platform ----------------------------------------------

static int Update440(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e440.bmp", .Width = 32, .Height = 32, .Box = {0, 32, 0, 32}, .Carried = 0,
                        .Flying = 1, .DropPercent = 0, .SolidBlock = 1});
    // Facing 1 only shifts the firing phase by 80 frames, and the block then uses Facing 0.
    if (e.Facing == 1) {
      e.StateTimer = 80;
      e.Facing = 0;
    }
  } else if (e.State == 1) {
    // The cycle is 160 frames. Phase 0 to 79 uses pose 0 and 80 to 159 pose 1, with frame 1 during
    // 10 to 69 and 90 to 149. A pair of kind 16 shots fires at phase 0 and a pair of kind 17 at
    // phase 80.
    int a = e.StateTimer % 160;
    if (a >= 80) SetEnemyPose(s, 1, a >= 90 && a <= 149 ? 1 : 0);
    else SetEnemyPose(s, 0, a >= 10 && a <= 69 ? 1 : 0);
    if (a == 0) {
      FireEnemyShotDir(s, 16, -32, 0, 0);
      FireEnemyShotDir(s, 16, 0, 0, 1);
    } else if (a == 80) {
      FireEnemyShotDir(s, 17, 0, -32, 0);
      FireEnemyShotDir(s, 17, 32, 32, 1);
    }
    e.StateTimer++;
  }
  return 0;
}

static int Update450(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e450.bmp", .Width = 96, .Height = 32, .Box = {12, 76, 8, 24}, .HitPoints = 5,
                        .Carried = 0, .Flying = 1, .AttackPower = 4, .ReactionPresetA = 4, .SolidBlock = 1});
    // TopOnly is set after setup, alongside SolidBlock from the setup values.
    e.TopOnly = 1;
  } else if (e.State == 1) {
    AnimateEnemyPingPong(s, 3, 6, 0);
    e.StateTimer++;
    SetEnemySpeedX(s, 4.5);
  }
  return 0;
}

// Returns 1 for any type not listed. UpdateLaterStageEnemies reads that as not handled here and
// tries the next dispatcher.
int UpdateStageEnemies300To450(int slot, int typeId) {
  switch (typeId) {
    case 300: return Update300(slot);
    case 310:
    case 3100: return UpdateDasher(slot, typeId);
    case 320: return Update320(slot);
    case 330: return Update330(slot);
    case 340: return Update340(slot);
    case 350: return Update350(slot);
    case 360: return Update360(slot);
    case 3600: return Update3600(slot);
    case 370: return Update370(slot);
    case 380: return Update380(slot);
    case 390:
    case 400: return Update390(slot, typeId);
    case 410: return Update410(slot);
    case 420: return Update420(slot);
    case 430: return Update430(slot);
    case 440: return Update440(slot);
    case 450: return Update450(slot);
    default: return 1;
  }
}
