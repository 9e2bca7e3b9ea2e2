// The stage enemies 460 to 550 (the ladder climber 500 among them) and the
// water-charging bombs 5100 and 5110 that the ice carrier and the charger
// leave behind.
#include "enemy/damage_reactions.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_update.h"
#include "enemy/platforms_water.h"
#include "enemy/stage_enemy_blocks.h"
#include "frame/random.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/geometry.h"
#include "stage/movement.h"

// Runs the per-frame behaviour of stage enemy types 460 to 550, plus the bombs 5100 and 5110 that
// the types 510 and 370 spawn. Each routine works on the EnemyTable slot at the given index
// through a State switch, with State 0 doing setup. UpdateLaterStageEnemies sends a type first to
// the 300 to 450 dispatcher and then to UpdateStageEnemies460To550. The water bombs mark
// themselves for removal and return -1. The flame thrower keeps the slot of its flame shot in
// Parent and updates that shot each frame.
static const PlayerRecordData &P = PlayerRecord;

// Checks the player's box, placed at the truncated position, against a world rectangle. The
// ambusher, periscope and orbiter use it for their trigger zones.
static bool PlayerBoxOverlaps(int left, int top, int right, int bottom) {
  int px = (int)P.X, py = (int)P.Y;
  return TestRectsOverlap(px + P.BoxLeft, py + P.BoxTop, px + P.BoxRight, py + P.BoxBottom, left, top, right,
                          bottom);
}

// ---- 460: jet trooper ------------------------------------------------------------------------

static int Update460(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      // Setup passes NextState 5. The trooper walks toward the player until the margin test holds,
      // fires shot 19 on frame 5 of state 2, and after 81 frames flies up at -8 in state 1 with no
      // exit.
      SetupStageEnemy(s, {.Sheet = "enemy/e460.bmp", .Width = 64, .Height = 64, .Box = {16, 48, 33, 63},
                          .DropPercent = 0, .NextState = 5});
      break;
    case 5: {
      AnimateEnemyPingPong(s, 5, 2, 0);
      // Maps five ping-pong columns onto the frames 0, 0, 1, 2, 2.
      static const int map[5] = {0, 0, 1, 2, 2};
      if (e.Frame >= 0 && e.Frame < 5) e.Frame = map[e.Frame];
      FacePlayer(s);
      SetEnemySpeedX(s, 2.5);
      e.StateTimer++;
      if (TestPlayerContactMargins(s, 64, 64, 480, 480)) SetEnemyState(s, 2);
      break;
    }
    case 2:
      if (e.StateTimer == 0) {
        SetEnemyPose(s, 0, 1);
        e.SpeedX = 0;
      } else if (e.StateTimer == 5) {
        SetEnemyPose(s, 1, 0);
        FireEnemyShot(s, 19, 32, 32);
      }
      if (++e.StateTimer > 80) SetEnemyState(s, 1);
      break;
    case 1:
      SetEnemyPose(s, 2, 0);
      SetEnemyMoveFlags(s, 0, 1);
      SetEnemySpeedY(s, -8);
      break;
    default: break;
  }
  return 0;
}

// ---- 470: bomb setter ------------------------------------------------------------------------

static int Update470(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      SetupStageEnemy(s, {.Sheet = "enemy/e470.bmp", .Width = 64, .Height = 64, .Box = {12, 52, 5, 63}, .HitPoints = 4,
                          .AttackPower = 6, .ReactionPresetA = 4, .NextState = 3});
      break;
    case 3:
      FacePlayer(s);
      PlaySoundAtEnemy(&SoundBomSet, s, -1.0f, -1);
      FireEnemyShot(s, 22, 16, 32);
      SetEnemyState(s, 2);
      SetEnemyPose(s, 1, 0);
      break;
    case 1:
      AnimateEnemyPingPong(s, 2, 16, 0);
      // Each cycle throws shot 21 on frame 40 of state 1, waits until frame 80, then pauses 20
      // frames in state 2 before starting over.
      if (e.StateTimer == 40) {
        FacePlayer(s);
        PlaySoundAtEnemy(&SoundBomSet, s, -1.0f, -1);
        FireEnemyShot(s, 21, 16, 32);
      }
      if (++e.StateTimer > 80) {
        SetEnemyState(s, 2);
        SetEnemyPose(s, 1, 0);
      }
      break;
    case 2:
      if (++e.StateTimer > 19) {
        SetEnemyState(s, 1);
        SetEnemyPose(s, 0, 0);
      }
      break;
    default: break;
  }
  return 0;
}

// ---- 480: flame thrower (its flame's shot slot in Parent) --------------------------------

static bool FlameShotLives(int slot) {
  // Parent may hold a value outside the shot table, and the slot has to be in use and still be
  // kind 23. Only then is its Timer written.
  if (slot < 0 || slot >= EnemyShotTableSize) return false;
  const ShotSlot &shot = EnemyShotTable[slot];
  return shot.FreeFlag == 0 && shot.Kind == 23;
}

static int Update480(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      SetupStageEnemy(s, {.Sheet = "enemy/e480.bmp", .Width = 64, .Height = 64, .Box = {8, 56, 21, 63}, .HitPoints = 4,
                          .AttackPower = 6, .ReactionPresetA = 4});
      break;
    case 1:
      // Frame falls by one every 5 frames while idle and rises every 5 frames while burning, kept
      // within 0 to 3.
      if (e.StateTimer % 5 == 0 && e.Frame > 0) e.Frame--;
      if (e.Frame > 3) e.Frame = 3;
      e.StateTimer++;
      // The flame fires only after 40 idle frames and when the margin-128 test holds. The returned
      // shot slot goes to Parent.
      if (e.StateTimer > 39 && TestPlayerContactMargin(s, 128)) {
        SetEnemyState(s, 2);
        e.Parent = FireEnemyShot(s, 23, 0, 48);
        PlaySoundAtEnemy(&SoundBurn, s, -1.0f, -1);
      }
      break;
    case 2:
      if (e.StateTimer % 5 == 0 && e.Frame < 3) e.Frame++;
      if (e.Frame < 0) e.Frame = 0;
      // Timer is rewritten to 1 every frame of state 2. After 151 frames the thrower returns to
      // idle.
      if (FlameShotLives(e.Parent)) EnemyShotTable[e.Parent].Timer = 1;
      if (++e.StateTimer > 150) SetEnemyState(s, 1);
      break;
    default: break;
  }
  return 0;
}

// ---- 490 and 500: ladder climbers ------------------------------------------------------------

static int LadderAtBoxCentre(int s) {
  const EnemySlot &e = EnemyTable[s];
  EnemyBox b = EffectiveMainBox(e);
  int a = GetAttributeAtBoxCentre(e.X, e.Y, b.Left, b.Right, b.Top, b.Bottom);
  // Attributes 3 and 4 at the box centre count as ladder.
  return a == 3 || a == 4;
}

static void StartClimbing(EnemySlot &e) {
  e.BoxesUnmirrored = 1;
  e.SpriteUnmirrored = 1;
  e.Flying = 1;
  e.Pose = 0;
  // Facing 1 gives SpeedY +2 and Facing 0 gives -2, so Facing sets the climb direction.
  e.SpeedY = e.Facing * 4 - 2;
}

static int UpdateClimber(int s, int type) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      SetupStageEnemy(s, {.Sheet = "enemy/e490.bmp", .Width = 64, .Height = 64, .Box = {16, 48, 16, 47},
                          .AttackPower = 3, .ReactionPresetA = 7, .Pose = 1});
      // Type 500 shares the 490 setup but uses its own graphic, reaction preset 0 and attack 2. It
      // also skips the animation calls below.
      if (type == 500) {
        e.FrameGraphic = StagePicture("enemy/e500.bmp");
        SetEnemyReactions(s, 0);
        e.AttackPower = 2;
      }
      e.PassesDropFloors = 1;
      e.Airborne = 1;
      // A climber spawned on a ladder starts climbing at once.
      if (LadderAtBoxCentre(s)) {
        e.State = 2;
        StartClimbing(e);
      }
      break;
    case 1:
      if (type == 490) AnimateEnemyPingPong(s, 2, 8, 0);
      e.StateTimer++;
      if (LadderAtBoxCentre(s)) {
        StartClimbing(e);
        // The walking speed would carry it off the ladder again.
        e.SpeedX = 0;
        // Snaps the climber to the middle of its 32-pixel column. For example, X 70 gives 85 / 32
        // = 2, so X becomes 64 + 16 = 80.
        e.X = (e.X + 15) / 32 * 32 + 16;
        e.PreciseX = e.X;
        e.Facing = 1;
        SetEnemyState(s, 2);
      } else if (e.Airborne) {
        e.SpeedX = 0;
      } else {
        // Type 500 loses all its hit points as soon as it stands on the ground off a ladder.
        if (type == 500) e.HitPoints = 0;
        SetEnemySpeedX(s, 3);
        // The walk speed is clipped to the free room ahead. Zero room turns the climber around.
        e.SpeedX = GetFreeStepX(s);
        if (e.SpeedX == 0) FlipEnemyFacing(s);
      }
      break;
    case 2: {
      if (type == 490) AnimateEnemyPingPong(s, 2, 8, 0);
      e.StateTimer++;
      // A SpeedY of 0 left by the previous frame reverses the facing, and so the climb direction.
      if (e.SpeedY == 0) FlipEnemyFacing(s);
      e.SpeedY = e.Facing * 4 - 2;
      int moved = LimitClimbToLadder(s);
      // The centre is the box's middle at the next Y, in screen terms. No movement from
      // LimitClimbToLadder, or a centre outside 0 to 480, zeroes SpeedY so the next frame turns
      // back.
      int centre = e.Y + (int)e.SpeedY + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2 + Camera.Y;
      if (moved == 0 || centre < 0 || centre > 480) e.SpeedY = 0;
      break;
    }
    default: break;
  }
  return 0;
}

// ---- 510: ice carrier -------------------------------------------------------------------------

static int Update510(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e510.bmp", .Width = 64, .Height = 64, .Box = {16, 48, 16, 48}, .Carried = 0,
                        .Flying = 1, .AttackPower = 3, .ReactionPresetA = 7, .Pose = 1});
  } else if (e.State == 1) {
    SetEnemySpeedX(s, 3);
    // The carrier flies at 3 for 61 frames, then stops and drops a 5100 bomb at X+8, Y+20.
    if (++e.StateTimer > 60) {
      SetEnemySpeedX(s, 0);
      SetEnemyState(s, 2);
      SpawnEnemy(s, 5100, e.X + 8, e.Y + 20, e.Facing, 5);
    }
  } else if (e.State == 2) {
    int t = e.StateTimer;
    if (t == 0) SetEnemyPose(s, 0, 0);
    // Frame steps up at 5 and 10 and back down at 45 and 50, with pose 1 from 40. Flight resumes
    // after 51 frames.
    if (t == 5 || t == 10) e.Frame++;
    if (t == 40) e.Pose = 1;
    if (t == 45 || t == 50) e.Frame--;
    if (++e.StateTimer > 50) SetEnemyState(s, 1);
  }
  return 0;
}

// ---- 5100 and 5110: water-charging bombs ------------------------------------------------------

static int BombMedium(const EnemySlot &e) {
  EnemyBox b = EffectiveMainBox(e);
  // The media values tested below are 9 and 1009.
  return GetMediumAtBoxCentre(e.X, e.Y, b.Left, b.Right, b.Top, b.Bottom, 0, 0, 1);
}
// Both use 32-pixel cells. For example, X 100 with width 48 gives column 124 / 32 = 3.
static int CentreColumn(const EnemySlot &e) { return (e.X + e.Width / 2) / 32; }
static int CentreRow(const EnemySlot &e) { return SlotBoxCentreY(e) / 32; }

static int UpdateWaterBomb(int s, int type) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e5100.bmp", .Width = 48, .Height = 48, .Box = {16, 32, 16, 35},
                        .AttackPower = 3, .ReactionPresetA = 4});
    e.Airborne = 1;
    e.NoDespawn = 1;
    e.DeathMode = 1;
    // Type 5110 is thrown forward at speed 2 with SpeedY -4.5. Type 5100 simply falls.
    if (type == 5110) {
      SetEnemySpeedX(s, 2);
      e.SpeedY = -4.5;
    }
    return 0;
  }
  int medium = BombMedium(e);
  // On death a bomb inside medium 1009 discharges its cell. DeathMode is cleared and the bomb
  // returns -1.
  if (e.HitPoints < 1) {
    if (medium == 1009) DischargeWaterChips(CentreColumn(e), CentreRow(e));
    e.DeathMode = 0;
    return -1;
  }
  switch (e.State) {
    case 1:
      AnimateEnemyLoop(s, 2, 6, 0);
      e.StateTimer++;
      if (e.Airborne) {
        // Falling into medium 9 or 1009 makes the bomb sink in state 2. Medium 9 also electrifies
        // the cell it entered.
        if (medium == 9 || medium == 1009) {
          SetEnemyState(s, 2);
          SetEnemyPose(s, 1, 0);
          if (medium == 9) ElectrifyWaterChips(CentreColumn(e), CentreRow(e));
        }
      } else {
        e.SpeedX = 0;
        SetEnemyState(s, 4);
        SetEnemyPose(s, 1, 0);
      }
      break;
    case 2:
      // Below the screen bottom the bomb discharges the last on-screen row and is removed. For
      // example, Camera.Y 0 gives row 480 / 32 - 1 = 14.
      if (e.Y + Camera.Y > 480) {
        DischargeWaterChips(CentreColumn(e), (480 - Camera.Y) / 32 - 1);
        MarkEnemyForRemoval(s);
        return -1;
      }
      AnimateEnemyLoop(s, 2, 4, 0);
      e.StateTimer++;
      if (medium == 9) {
        SetEnemyState(s, 2);
        ElectrifyWaterChips(CentreColumn(e), CentreRow(e));
      } else if (medium != 1009) {
        DischargeWaterChips(CentreColumn(e), CentreRow(e));
        if (e.Airborne) SetEnemyState(s, 1);
      }
      if (!e.Airborne) SetEnemyState(s, 4);
      break;
    case 4:
      // The fuse lasts 41 frames, with pose 1 and 2 alternating every 10 frames. On expiry, a bomb
      // in medium 1009 discharges first.
      e.Pose = (e.StateTimer / 10) % 2 + 1;
      AnimateEnemyLoop(s, 2, 4, 0);
      if (++e.StateTimer == 41) {
        if (medium == 1009) DischargeWaterChips(CentreColumn(e), CentreRow(e));
        SetEnemyState(s, 7);
      }
      break;
    case 7:
      // The explosion shot 20 always fires from the centre, but the sound plays only while the box
      // is on screen.
      if (IsEnemyBoxOnScreen(s)) PlaySoundAtEnemy(&SoundS003, s, -1.0f, -1);
      FireEnemyShot(s, 20, e.Width / 2, e.Height / 2);
      MarkEnemyForRemoval(s);
      return -1;
    default: break;
  }
  // The fall speed is capped at 2 only when Gravity equals 0.23 exactly.
  if (e.SpeedY > 2 && e.Gravity == 0.23) e.SpeedY = 2;
  return 0;
}

// ---- 520: ambusher ---------------------------------------------------------------------------

static int Update520(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      SetupStageEnemy(s, {.Sheet = "enemy/e520.bmp", .Width = 64, .Height = 64, .Box = {18, 46, 53, 63},
                          .AttackPower = 3, .ReactionPresetA = 5});
      e.DrawOffsetY = 15;
      // Starting StateTimer at 60 lets the first ambush trigger on the first active frame.
      e.StateTimer = 60;
      return 0;
    case 1:
      if (e.StateTimer % 6 == 0 && e.Frame > 0) e.Frame--;
      SetEnemyReactions(s, 5);
      e.StateTimer++;
      e.BoxTop = 53;
      // The ambusher triggers when the player's box enters its rectangle grown by 80 pixels on
      // each side. The box top rises from 53 to 33 while it emerges.
      if (e.StateTimer >= 60 && PlayerBoxOverlaps(e.X - 80, e.Y - 80, e.X + e.Width + 80, e.Y + e.Height + 80)) {
        FacePlayer(s);
        SetEnemyState(s, 5);
        SetEnemyPose(s, 0, 0);
      }
      break;
    case 5:
      SetEnemyReactions(s, 4);
      e.BoxTop = 33;
      e.Frame = e.StateTimer / 6;
      e.StateTimer++;
      if (e.Frame >= 3) {
        SetEnemyPose(s, 1, 0);
        SetEnemyState(s, 2);
        e.SpeedY = -7;
        // The leap goes straight up with SpeedY -7, and sometimes moves sideways at 2.
        // LingerCounter then counts the frames in which SpeedY is negative.
        if (GetRandom(100) < 10) SetEnemySpeedX(s, 2);
        e.LingerCounter = 0;
      }
      break;
    case 2: {
      if (e.SpeedY < 0) e.LingerCounter++;
      int t = e.StateTimer;
      if (t == 10) {
        PlaySoundAtEnemy(&SoundS001, s, -1.0f, -1);
        SetEnemyPose(s, 1, 1);
        for (int kind = 0; kind <= 2; kind++) FireEnemyShot(s, kind, 16, 48);
      } else if (t == 20) {
        SetEnemyPose(s, 1, 2);
      }
      // StateTimer stays at 30 until a decision is made. A player more than 127 pixels away, a
      // player standing still, or fewer than 30 rising frames ends the jumps in state 22.
      // Otherwise the ambusher jumps again from StateTimer 0.
      if (t == 30) {
        double d = (int)PlayerCentreXOf() - SlotCentreX(e);
        if (d > 127 || d < -127 || P.SpeedX == 0 || e.LingerCounter < 30) {
          SetEnemyState(s, 22);
        } else {
          e.StateTimer = 0;
          e.LingerCounter = 0;
          SetEnemyPose(s, 1, 0);
          e.SpeedY = -7;
          if (GetRandom(100) <= 9) {
            FacePlayer(s);
            SetEnemySpeedX(s, 2);
          }
        }
      } else {
        e.StateTimer++;
      }
      break;
    }
    case 22:
      if (e.StateTimer % 10 == 0 && e.Frame > 0) e.Frame--;
      e.StateTimer++;
      // It sinks back with the frame falling every 10 frames. On landing it waits in state 1 at
      // pose 0 frame 2.
      if (!e.Airborne) {
        e.SpeedX = 0;
        SetEnemyPose(s, 0, 2);
        SetEnemyState(s, 1);
      }
      break;
    default: break;
  }
  // SubCounter runs in every state and spawns effect 100 at counts 40 and 80 of each 160.
  if (e.SubCounter % 160 == 40 || e.SubCounter % 160 == 80) SpawnEffect(100, 1, SlotCentreX(e), SlotBoxCentreY(e), 0);
  e.SubCounter++;
  return 0;
}

// ---- 530: big floater ------------------------------------------------------------------------

static int Update530(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    // SetupEnemy takes a second box with reaction preset 4 while the main box uses preset 0, and
    // DropPercent comes from EnemyDropPercent.
    SetupEnemy(s, {.FrameGraphic = StagePicture("enemy/e530.bmp"), .Width = 128, .Height = 128, .Box = {38, 90, 8, 108},
                   .HitPoints = 3, .Carried = 1, .AttackPower = 4, .ReactionPresetA = 0,
                   .DropPercent = EnemyDropPercent, .Box2 = {44, 88, 8, 24}, .ReactionPresetB = 4});
    e.NoDespawn = 1;
    e.DeathMode = 1;
    return 0;
  }
  if (e.State == 1) {
    if (++e.StateTimer > 19) {
      int r = GetRandom(100);
      SetEnemyState(s, 5);
      // After 20 idle frames a walk length is drawn. r up to 49 gives 15 frames, up to 69 gives
      // 30, up to 89 gives 45, and anything higher gives 60.
      e.StateTimer = r <= 49 ? 15 : r <= 69 ? 30 : r <= 89 ? 45 : 60;
    }
  } else if (e.State == 5) {
    SetEnemySpeedX(s, 2.4);
    // The post-decrement compares the old value, so the walk ends on the frame where StateTimer
    // goes from 1 to 0.
    if (e.StateTimer-- == 1) {
      SetEnemyState(s, 1);
      e.SpeedX = 0;
    } else {
      PatrolWalk(s);
    }
  }
  // These run in every state. SpeedY alternates 0.5 and -0.5 every 20 frames, frame 1 shows for
  // the last 10 of each 100, and DrawOffsetX switches every 5 frames.
  int c = e.SubCounter;
  e.Frame = c % 100 > 89 ? 1 : 0;
  e.DrawOffsetX = c % 10 > 4 ? 1 : 0;
  e.SpeedY = c % 40 < 20 ? 0.5 : -0.5;
  e.SubCounter++;
  // On death NoDespawn and DeathMode are cleared, both of which were set at setup.
  if (e.HitPoints < 1) {
    e.NoDespawn = 0;
    e.DeathMode = 0;
  }
  return 0;
}

// ---- 540: periscope --------------------------------------------------------------------------

static bool PeriscopeColumnTest(const EnemySlot &e) {
  int cx = SlotCentreX(e), cy = SlotBoxCentreY(e);
  // The test zone is a column 128 pixels wide and 384 tall, centred on the periscope.
  return PlayerBoxOverlaps(cx - 64, cy - 192, cx + 64, cy + 192);
}

static int Update540(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      SetupStageEnemy(s, {.Sheet = "enemy/e540.bmp", .Width = 64, .Height = 64, .Box = {16, 48, 32, 63},
                          .HitPoints = 10, .AttackPower = 4, .ReactionPresetA = 11});
      e.DrawOffsetY = 16;
      break;
    case 1:
      if (e.StateTimer % 4 == 0 && e.Frame > 0) e.Frame--;
      e.StateTimer++;
      // The periscope rises again only once fully lowered to frame 0 and with the player in the
      // column.
      if (e.Frame <= 0 && PeriscopeColumnTest(e)) SetEnemyState(s, 7);
      break;
    case 7:
      e.Frame = e.StateTimer / 4;
      e.StateTimer++;
      if (e.Frame > 2) {
        e.Frame = 2;
        SetEnemyState(s, 2);
      }
      break;
    case 2:
      // While the player stays in the column, shot 28 fires whenever StateTimer is a multiple of
      // 20. Leaving the column starts the lowering.
      if (e.StateTimer % 20 == 0) FireEnemyShot(s, 28, e.Width / 2, 48);
      e.StateTimer++;
      if (!PeriscopeColumnTest(e)) SetEnemyState(s, 1);
      break;
    default: break;
  }
  return 0;
}

// ---- 550: orbiter (its orbit counter in HistoryIndex) ------------------------------------

static int Update550(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupStageEnemy(s, {.Sheet = "enemy/e550.bmp", .Width = 96, .Height = 96, .Box = {20, 76, 32, 95}, .HitPoints = 3,
                        .AttackPower = 4, .ReactionPresetA = 12});
    SetEnemyOrientation(s);
    if (e.Orientation == 2) {
      // Orientation 2 puts Y one pixel above a 32-pixel row. For example, Y 70 gives 64 - 1 = 63.
      e.Y = e.Y / 32 * 32 - 1;
      SyncEnemyY(s);
    }
    e.Airborne = 0;
    e.HistoryIndex = 0;
    return 0;
  }
  // Leaving the ground forces state 5 with reactions 4 and HistoryIndex -1, whatever the state
  // was.
  if (e.Airborne && e.State != 5) {
    SetEnemyReactions(s, 4);
    SetEnemyState(s, 5);
    e.HistoryIndex = -1;
  }
  int orientation = e.Orientation;
  // Player.UpsideDown flips Orientation between 1 and 2 each frame. A change while in state 5
  // restarts StateTimer.
  if (P.UpsideDown == 1) {
    if (e.Orientation == 1) e.Orientation = 2;
  } else if (e.Orientation == 2) {
    e.Orientation = 1;
  }
  if (orientation != e.Orientation && e.State == 5) e.StateTimer = 0;
  switch (e.State) {
    case 1: {
      if (e.StateTimer == 0) {
        e.Pose = 0;
        e.HistoryIndex = 0;
        // The six angles are 60 degrees apart in radians. Shot kinds 34 to 39 fire once at the
        // start of state 1.
        static const float angles[6] = {0.0f, 1.0471976f, 2.0943952f, 3.1415927f, 4.1887903f, 5.2359877f};
        for (int k = 0; k < 6; k++) FireEnemyShotCircle(s, 34 + k, 0, 0, angles[k], 0.0f);
      }
      AnimateEnemyLoop(s, 2, 10, 0);
      int t = ++e.StateTimer;
      int cx = SlotCentreX(e), cy = SlotBoxCentreY(e);
      // Every 90 frames, a player box within 200 pixels of the centre starts state 2.
      if (t >= 90 && t % 90 == 0 && PlayerBoxOverlaps(cx - 200, cy - 200, cx + 200, cy + 200)) {
        SetEnemyState(s, 2);
        SetEnemyPose(s, 1, 0);
      }
      break;
    }
    case 2:
      e.Frame = e.StateTimer / 4 < 2 ? e.StateTimer / 4 : 2;
      // HistoryIndex counts the frames of state 2 after StateTimer 7 and switches to reactions 11
      // at 38. At StateTimer 101, reactions 12 return and the frames run 2, 1, 0 in state 28.
      if (e.StateTimer > 7) e.HistoryIndex++;
      if (e.HistoryIndex == 38) SetEnemyReactions(s, 11);
      if (++e.StateTimer == 101) {
        SetEnemyReactions(s, 12);
        SetEnemyState(s, 28);
        e.HistoryIndex = -1;
      }
      break;
    case 5:
      if (e.Airborne) {
        if (e.StateTimer == 0) e.Pose = 2;
        e.Frame = e.StateTimer / 4;
        e.StateTimer++;
        if (e.Frame >= 3) SetEnemyPose(s, 0, 0);
      } else {
        FacePlayer(s);
        SetEnemyPose(s, 1, 0);
        SetEnemyState(s, 22);
        SetEnemyReactions(s, 12);
      }
      break;
    case 28: {
      int q = e.StateTimer / 4;
      e.StateTimer++;
      if (q >= 3) {
        e.Frame = 0;
        SetEnemyState(s, 22);
      } else {
        e.Frame = 2 - q;
      }
      break;
    }
    case 22:
      // State 22 lasts one frame and leads into state 1, which fires the shot ring again.
      SetEnemyState(s, 1);
      break;
    default: break;
  }
  return 0;
}

int UpdateStageEnemies460To550(int slot, int typeId) {
  switch (typeId) {
    case 460: return Update460(slot);
    case 470: return Update470(slot);
    case 480: return Update480(slot);
    case 490:
    case 500: return UpdateClimber(slot, typeId);
    case 510: return Update510(slot);
    case 5100:
    case 5110: return UpdateWaterBomb(slot, typeId);
    case 520: return Update520(slot);
    case 530: return Update530(slot);
    case 540: return Update540(slot);
    case 550: return Update550(slot);
    default: return 1;
  }
}

// The stage enemies past 290: every type of the family the first file does
// not run.
int UpdateLaterStageEnemies(int slot, int typeId, int, int) {
  // A result of 1 from the first dispatcher means the type was not handled there. A final 1
  // becomes 0, while -1 from a removed bomb passes through.
  int r = UpdateStageEnemies300To450(slot, typeId);
  if (r == 1) r = UpdateStageEnemies460To550(slot, typeId);
  return r == 1 ? 0 : r;
}
