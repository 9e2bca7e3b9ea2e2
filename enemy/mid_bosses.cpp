// The mid-bosses: 1000 (a body that fires and releases bombs, with its
// overlay 1001), 1010 (a body with four heads 1020-1023 on swaying necks of
// solid segments 1030-1039) and 1060 (a body that fires and sends its hand
// 1070 to where the player stood). Each falls in from above, lands and walls
// the screen in with the invisible walls 1090 and 1091.
#include <cmath>

#include "enemy/damage_reactions.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/platforms_water.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "stage/geometry.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// PlayerRecord is read through this alias only; nothing here writes the player.
static const PlayerRecordData &P = PlayerRecord;

// Parent links here may be -1, as MakeHand leaves when it finds no slot, so every link is checked
// before indexing.
static bool IsSlot(int s) { return s >= 0 && s < EnemyTableSize; }

// ---- the bodies' intro -------------------------------------------------------------------------

static void SetupBody(int s, int type) {
  // Types 1000 and 1010 have their own branches; any other type takes the 1060 set-up.
  EnemySlot &e = EnemyTable[s];
  if (type == 1000) {
    SetupEnemy(s, {.FrameGraphic = StagePicture("enemy/e1000.bmp"), .Width = 224, .Height = 256,
                   .Box = {40, 184, 16, 256}, .HitPoints = 18, .Carried = 1, .AttackPower = 6, .DropPercent = 50,
                   .Frame = 1, .NextState = 10, .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e1000_d.bmp"),
                   .Box2 = {70, 142, 98, 126}});
  } else if (type == 1010) {
    SetupEnemy(s, {.FrameGraphic = StagePicture("enemy/e1010_2.bmp"), .Width = 128, .Height = 224,
                   .Box = {28, 100, 4, 223}, .HitPoints = 12, .Carried = 1, .AttackPower = 6, .DropPercent = 50,
                   .NextState = 10, .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e1010_d.bmp"),
                   .Box2 = {47, 58, 4, 48}});
  } else {
    SetupEnemy(s, {.FrameGraphic = StagePicture("enemy/e1060.bmp"), .Width = 256, .Height = 256,
                   .Box = {32, 208, 80, 224}, .HitPoints = 12, .Carried = 1, .AttackPower = 6, .DropPercent = 50,
                   .Frame = 1, .NextState = 10, .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e1060_d.bmp"),
                   .Box2 = {44, 116, 150, 180}});
  }
  // The body starts 480 px above its placed cell. State 10 drops it 16 px for 30 frames, which is
  // exactly 480, so it lands where it was placed.
  e.Y -= 480;
  SyncEnemyY(s);
  e.SpriteUnmirrored = 1;
  e.DeathCounter = 105;
  e.IgnoresWater = 1;
  e.NoContactDamage = 1;
  // 1010 keeps its default layer, with its heads drawn at 14 and its neck at 13.
  if (type != 1010) e.DrawLayer = 14;
  if (type == 1060) e.LingerCounter = 0;
}

static void Land(int s, int type) {
  EnemySlot &e = EnemyTable[s];
  // t is the value before the increment. For 1060, Frame = t/4 reaches 2 at t = 8. The others use
  // t/4+1, reaching 3 at t = 8 and finishing then.
  int t = e.StateTimer++;
  if (type == 1060) {
    e.Pose = 1;
    e.Frame = t / 4;
    if (e.Frame == 2) {
      SetEnemyPose(s, 0, 0);
      SetEnemyState(s, 3);
      e.NoContactDamage = 0;
      SetEnemyReactions(s, 1);
      SetEnemyReactionsB(s, 6);
    }
    return;
  }
  e.Frame = t / 4 + 1;
  if (type == 1000 && e.Frame == 1) SetEnemyPose(s, 1, 0);
  if (type == 1000 && e.Frame == 2) SetEnemyPose(s, 1, 2);
  if (e.Frame != 3) return;
  // 1010 swaps from the intro sheet e1010_2 to its fighting sheet on landing.
  if (type == 1010) e.FrameGraphic = StagePicture("enemy/e1010.bmp");
  SetEnemyPose(s, 0, 0);
  SetEnemyState(s, 3);
  e.NoContactDamage = 0;
  SetEnemyReactions(s, 6);
  SetEnemyReactionsB(s, 6);
  if (type == 1000) {
    e.ReactionsB[103] = -4;
    SpawnChildEnemy(s, 1001, 0, 0, 4);
  } else {
    e.Multipliers[4] = 0.2f;
    // Each head spawns its own neck segments in SetupHead, so only the four heads are created
    // here.
    SpawnChildEnemy(s, 1020, -40, -100, 5);
    SpawnChildEnemy(s, 1021, -120, -50, 5);
    SpawnChildEnemy(s, 1022, 100, 16, 5);
    SpawnChildEnemy(s, 1023, -140, 128, 5);
    // After landing, 1010 is no longer carried by the ground and flies in place.
    e.Carried = 0;
    e.Flying = 1;
  }
}

// 1060's hand, taken by hand from the first slot that is free or flagged for
// removal (0..199 only); none leaves the body without a hand (Parent -1).
static void MakeHand(int s) {
  EnemySlot &e = EnemyTable[s];
  e.Parent = -1;
  for (int h = 0; h < EnemyTableSize; h++) {
    EnemySlot &hand = EnemyTable[h];
    // A nonzero FreeFlag marks a slot as free or flagged for removal. The slot is filled field by
    // field instead of through SpawnChildEnemy.
    if (hand.FreeFlag == 0) continue;
    hand.SpawnCell = -1;
    hand.Facing = e.Facing;
    hand.TypeId = 1070;
    hand.FreeFlag = 0;
    hand.State = 0;
    hand.StateTimer = 0;
    hand.X = e.X + 32;
    hand.Y = e.Y + 140;
    hand.HitPoints = 1;
    hand.FrameGraphic = nullptr;
    hand.Width = 0;
    hand.Height = 0;
    // ResetEnemy runs after TypeId and position are set. SubCounter and the two-way link are
    // written after it, so the reset cannot clear them.
    ResetEnemy(h);
    hand.SubCounter = 0;
    hand.Parent = s;
    e.Parent = h;
    return;
  }
}

// The common intro; 1 while it runs (the body's own states wait).
static bool RunIntro(int s, int type) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0: SetupBody(s, type); return true;
    case 10:
      // PreciseY is kept equal to Y so the fractional position does not pull the body back.
      e.Y += 16;
      e.PreciseY = e.Y;
      if (++e.StateTimer >= 30) {
        e.Flying = 0;
        SetEnemyState(s, 11);
      }
      return true;
    case 11: Land(s, type); return true;
    case 3:
      // 1090 goes at the body's left and 1091 at its half width. State 1 is entered directly,
      // keeping StateTimer. For 1060 it is set to -20, so the first decision in Update1060 comes
      // 71 frames later.
      SpawnChildEnemy(s, 1090, 0, 0, 4);
      SpawnChildEnemy(s, 1091, e.Width / 2, 0, 4);
      e.IgnoresWater = 0;
      e.State = 1;
      if (type == 1060) {
        e.StateTimer = -20;
        MakeHand(s);
      }
      return true;
    // States 1, 2, 4 and any others fall through to the body's own update.
    default: return false;
  }
}

// ---- 1000 and its overlay 1001 ------------------------------------------------------------------

static int Update1000(int s) {
  EnemySlot &e = EnemyTable[s];
  if (RunIntro(s, 1000) || e.State != 1) return 0;
  int t = e.StateTimer;
  // Inside each 300-frame cycle this fires at 220, 240, 260 and 280: four shots in its last 99
  // frames.
  if (t % 20 == 0 && t % 300 > 200) {
    FireEnemyShot(s, 103, 144, 28);
    PlaySoundAtEnemy(StageSound("shot_bis.wav"), s, -1.0f, -1);
  }
  // A bomb (2810) is released every 180 frames, including timer 0.
  if (t % 180 == 0) {
    SpawnChildEnemy(s, 2810, 68, 12, 5);
    PlaySoundAtEnemy(&SoundBurn, s, -1.0f, -1);
  }
  // The wrap at 10000 restarts both cycles; 10001 is a multiple of neither 300 nor 180.
  if (++e.StateTimer > 10000) e.StateTimer = 0;
  return 0;
}

static int Update1001(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupEnemy(s, {.FrameGraphic = StagePicture("enemy/e1000_2.bmp"), .Width = 128, .Height = 32, .Carried = 1,
                   .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e1000_2_d.bmp")});
    e.NoDespawn = 1;
    e.MovesInWorldStop = 1;
  } else if (e.State == 1 && WorldStopFlag != 1) {
    int a = e.StateTimer % 200;
    // In a 200-frame cycle: pose 0 for 0-59, opening through 1 and 2 for 12 frames, 3 for 72-137,
    // closing for 12 frames, then 0 for 150-199.
    e.Pose = a < 60 ? 0 : a < 66 ? 1 : a < 72 ? 2 : a < 138 ? 3 : a < 144 ? 2 : a < 150 ? 1 : 0;
    if (++e.StateTimer > 10000) e.StateTimer = 0;
  }
  // The overlay sticks to the body at +48, +88, shares its hiding and blinking, and is freed when
  // the body's slot is.
  if (!IsSlot(e.Parent)) return 0;
  const EnemySlot &body = EnemyTable[e.Parent];
  e.X = body.X + 48;
  e.Y = body.Y + 88;
  SyncEnemyPos(s);
  e.Hidden = body.Hidden;
  e.BlinkTimer = body.BlinkTimer;
  if (body.FreeFlag != 0) e.FreeFlag = 2;
  return 0;
}

// ---- 1010, its heads and neck segments ---------------------------------------------------------

static int Update1010(int s) {
  EnemySlot &e = EnemyTable[s];
  if (RunIntro(s, 1010) || e.State != 1) return 0;
  AnimateEnemyLoop(s, 2, 20, 0);
  e.StateTimer++;
  return 0;
}

// A neck segment's type and its spawn offset from the head.
struct NeckSegment {
  int Type, X, Y;
};
// Count is how many of the ten entries are used. Radius and Step feed BuildHeadPath.
struct HeadRow {
  NeckSegment Segments[10];
  int Count;
  double Radius, Step;
};
// Row i belongs to head 1020+i. The last type digit sets how closely a segment follows: 1039 moves
// with 0.1 of the head's sway and 1030 with all of it.
static const HeadRow HeadRows[4] = {
    {{{1039, 15, 250}, {1038, -10, 225}, {1037, -25, 200}, {1036, -4, 175}, {1035, 16, 155},
      {1034, 36, 135}, {1033, 52, 115}, {1032, 64, 96}, {1031, 56, 64}, {1030, 48, 32}},
     10, 12, 3},
    {{{1039, 125, 195}, {1038, 112, 165}, {1037, 96, 135}, {1035, 76, 110}, {1033, 66, 85}, {1031, 56, 58},
      {1030, 45, 30}},
     7, 16, 3.5},
    {{{1039, -5, 140}, {1037, 10, 112}, {1035, 22, 85}, {1033, 35, 58}, {1031, 40, 30}}, 5, 6, 2},
    {{{1039, 115, 48}, {1036, 90, 44}, {1033, 70, 32}, {1030, 54, 16}}, 4, 20, 2.5},
};

// The head's circle around its set-up position, in double precision; a head
// without a row (1024) gets radius 0 and step 0: 720 points where it stands.
static void BuildHeadPath(EnemySlot &e, double radius, double step) {
  // StretchWidth and StretchHeight hold the circle's centre, which the neck segments read back.
  e.StretchWidth = e.X;
  e.StretchHeight = e.Y;
  int i = 0;
  // Step 3 gives 120 points (index 0..119), 3.5 gives 103, 2 gives 180 and 2.5 gives 144.
  for (double a = 0; a < 360 && i < 720; a += step, i++) {
    e.HistoryX[i] = (int16_t)(int)(std::cos(a * M_PI / 180) * radius + e.StretchWidth);
    e.HistoryY[i] = (int16_t)(int)(std::sin(a * M_PI / 180) * radius + e.StretchHeight);
  }
  e.HistoryIndex = (int16_t)(i - 1);
  e.SubCounter = 0;
}

static void SetupHead(int s, int type) {
  EnemySlot &e = EnemyTable[s];
  e.MovesInWorldStop = 1;
  SetupEnemy(s, {.FrameGraphic = StagePicture("enemy/e1010_head.bmp"), .Width = 96, .Height = 64,
                 .Box = {16, 80, 8, 56}, .HitPoints = 8, .AttackPower = 6, .ReactionPresetA = 4, .Frame = 2,
                 .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e1010_head_d.bmp")});
  SetShotMultipliers(s, {.M1 = 0.2f, .M2 = 0.4f, .M3 = 0.5f, .M4 = 0.2f, .M5 = 0.4f, .M7 = 0.4f, .M8 = 0.5f,
                         .M9 = 0.4f});
  e.DrawLayer = 14;
  UpdateEnemyWater(s, 1);
  // The last digit staggers the heads: 1020 starts at 0 and 1023 at 150 of state 1's 180 frames.
  // 1024 starts at 200, already past it.
  e.StateTimer = (type % 10) * 50;
  // 1024 gives row 4, which has no HeadRows entry.
  int row = type - 1020;
  if (row < 4) {
    const HeadRow &r = HeadRows[row];
    for (int i = 0; i < r.Count; i++) SpawnChildEnemy(s, r.Segments[i].Type, r.Segments[i].X, r.Segments[i].Y, 5);
    BuildHeadPath(e, r.Radius, r.Step);
  } else {
    BuildHeadPath(e, 0, 0);
  }
}

static int UpdateHead(int s, int type) {
  EnemySlot &e = EnemyTable[s];
  // A head dies with its body.
  if (IsSlot(e.Parent) && EnemyTable[e.Parent].HitPoints <= 0) e.HitPoints = 0;
  if (WorldStopFlag == 1) {
    e.NoPhysics = 1;
    return 0;
  }
  e.NoPhysics = 0;
  if (e.State == 0) {
    SetupHead(s, type);
  } else if (e.State == 1) {
    // Open phase: the frame steps up to 2 every 6 frames. After 180 frames the head turns to
    // firing.
    if (e.StateTimer % 6 == 0 && e.Frame < 2) e.Frame++;
    if (++e.StateTimer > 180) SetEnemyState(s, 2);
  } else if (e.State == 2) {
    if (e.StateTimer % 6 == 0 && e.Frame > 0) e.Frame--;
    // Firing fires on every timer value ending in 9. Odd types (1021, 1023) fire shot 100, even
    // ones shot 103. The head returns to state 1 at 50.
    if (e.StateTimer % 10 == 9) {
      PlaySoundAtEnemy(&SoundS001, s, -1.0f, -1);
      FireEnemyShot(s, type % 2 == 1 ? 100 : 103, 28, 40);
    }
    if (++e.StateTimer >= 50) SetEnemyState(s, 1);
  }
  // 1020 and 1023 run forward along their circle, the other heads backward, each wrapping at
  // HistoryIndex.
  if (type == 1020 || type == 1023) {
    if (++e.SubCounter > e.HistoryIndex) e.SubCounter = 0;
  } else {
    if (--e.SubCounter < 0) e.SubCounter = e.HistoryIndex;
  }
  // The speed is the whole step to the next path point, so one frame of motion lands the head on
  // it.
  e.SpeedX = e.HistoryX[e.SubCounter] - e.X;
  e.SpeedY = e.HistoryY[e.SubCounter] - e.Y;
  return 0;
}

// A segment follows the head's displacement from its circle's centre by
// k = (10 - last digit) / 10: an int times a float, truncated.
static int UpdateNeckSegment(int s, int type) {
  EnemySlot &e = EnemyTable[s];
  const EnemySlot *head = IsSlot(e.Parent) ? &EnemyTable[e.Parent] : nullptr;
  if (head) {
    e.BlinkTimer = head->BlinkTimer;
    if (head->HitPoints <= 0) {
      e.HitPoints = 0;
      // A dead neck stops being solid, so the player is no longer blocked by it.
      e.SolidBlock = 0;
    }
  }
  if (WorldStopFlag == 1) {
    e.NoPhysics = 1;
    return 0;
  }
  e.NoPhysics = 0;
  if (e.State == 0) {
    e.MovesInWorldStop = 1;
    SetupEnemy(s, {.FrameGraphic = StagePicture("enemy/e1010_body.bmp"), .Width = 64, .Height = 64,
                   .Box = {16, 48, 16, 48}, .SolidBlock = 1, .DrawFlashSheet = 1,
                   .FlashGraphic = StagePicture("enemy/e1010_body_d.bmp")});
    e.DrawLayer = 13;
    // The first history entry keeps the segment's rest position for the offset below.
    e.HistoryX[0] = (int16_t)e.X;
    e.HistoryY[0] = (int16_t)e.Y;
  } else if (e.State == 1 && head) {
    // For 1037, k = 0.3. A head 10 px from its centre moves the segment 3 px; at -7 px it gives
    // -2.1, truncated to -2.
    float k = (10 - type % 10) / 10.0f;
    int dx = head->X - head->StretchWidth, dy = head->Y - head->StretchHeight;
    e.SpeedX = (int)(k * dx) + e.HistoryX[0] - e.X;
    e.SpeedY = (int)(k * dy) + e.HistoryY[0] - e.Y;
  }
  return 0;
}

// ---- 1060 and its hand 1070 (command in the hand's LingerCounter) ------------------------------

static EnemySlot *HandOf(const EnemySlot &body) { return IsSlot(body.Parent) ? &EnemyTable[body.Parent] : nullptr; }

static int Update1060(int s) {
  EnemySlot &e = EnemyTable[s];
  if (RunIntro(s, 1060)) return 0;
  EnemySlot *hand = HandOf(e);
  switch (e.State) {
    case 1:
      // Ten frames into each idle state, reactions B and multiplier 2 are restored after the
      // attack settings below.
      if (e.StateTimer == 10) {
        SetEnemyReactionsB(s, 6);
        e.Multipliers[2] = 0.8f;
      }
      if (++e.StateTimer > 50) {
        // 80% of decisions fire (hand command 1, open) and 20% launch the hand (command 2). The
        // hand's SubCounter is cleared so state 4 can wait for its return.
        if (GetRandom(100) < 80) {
          SetEnemyState(s, 2);
          if (hand) hand->LingerCounter = 1;
          SetEnemyReactionsB(s, 0);
        } else {
          SetEnemyState(s, 4);
          if (hand) {
            hand->SubCounter = 0;
            hand->LingerCounter = 2;
          }
          SetEnemyReactionsB(s, 1);
        }
      }
      break;
    case 2:
      // One shot at the start. After 100 frames the hand is told to close (command 0).
      if (e.StateTimer == 0) FireEnemyShot(s, 24, 174, 64);
      if (++e.StateTimer >= 100) {
        SetEnemyState(s, 1);
        if (hand) hand->LingerCounter = 0;
      }
      break;
    case 4:
      // The launch ends when the hand sets SubCounter back to 1, or at once if there is no hand.
      if (!hand || hand->SubCounter != 0) SetEnemyState(s, 1);
      break;
    default: break;
  }
  return 0;
}

static void HandAtHome(int s) {
  EnemySlot &e = EnemyTable[s];
  int t = ++e.StateTimer;
  // Commands 0 and 1 close or open the frame every 5 frames. Command 2 launches at speed 6 toward
  // the player. The target is the player's centre x and box middle y, kept in SparkOffsetX/Y.
  if (e.LingerCounter == 0) {
    if (t % 5 == 0 && e.Frame > 0) e.Frame--;
  } else if (e.LingerCounter == 1) {
    if (t % 5 == 0 && e.Frame < 2) e.Frame++;
  } else if (e.LingerCounter == 2) {
    SetEnemyState(s, 2);
    SetEnemyReactions(s, 0);
    AimAtPlayer(s, 6.0, 0, 0);
    e.SparkOffsetX = (int)P.X + P.Width / 2;
    e.SparkOffsetY = (int)P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2;
  }
}

static void HandFlying(int s) {
  EnemySlot &e = EnemyTable[s];
  // Once the player is dead the hand stops in mid-flight.
  if (P.Life <= 0) {
    e.NoPhysics = 1;
    return;
  }
  if (e.StateTimer % 5 == 0 && e.Frame < 2) e.Frame++;
  e.StateTimer++;
  // The hand stops when its box covers the stored one-pixel target.
  if (TestRectsOverlap(e.X + e.BoxLeft, e.Y + e.BoxTop, e.X + e.BoxRight, e.Y + e.BoxBottom, e.SparkOffsetX,
                       e.SparkOffsetY, e.SparkOffsetX + 1, e.SparkOffsetY + 1)) {
    e.NoPhysics = 1;
    e.State = 5;
    e.SparkOffsetX = 0;
    e.SparkOffsetY = 0;
    e.Frame = 2;
  }
}

static int Update1070(int s) {
  EnemySlot &e = EnemyTable[s];
  const EnemySlot *body = IsSlot(e.Parent) ? &EnemyTable[e.Parent] : nullptr;
  // With its body dead, the hand is harmless and still. It is freed (returning -1) when the body's
  // DeathCounter reaches 0.
  if (body && body->HitPoints <= 0) {
    e.AttackPower = 0;
    e.NoPhysics = 1;
    if (body->DeathCounter == 0) {
      e.FreeFlag = 2;
      return -1;
    }
  }
  if (body) {
    e.Hidden = body->Hidden;
    e.BlinkTimer = body->BlinkTimer;
  }
  if (WorldStopFlag == 1) return -1;
  switch (e.State) {
    case 0:
      SetupEnemy(s, {.FrameGraphic = StagePicture("enemy/e1070.bmp"), .Width = 96, .Height = 48, .Box = {12, 84, 8, 40},
                     .AttackPower = 2, .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e1070_d.bmp")});
      e.MovesInWorldStop = 1;
      break;
    case 1: HandAtHome(s); break;
    case 2: HandFlying(s); break;
    case 5:
      // State 5 reuses SparkOffsetX as a pause counter: 26 frames at the target, then the reversed
      // speed sends the hand back.
      if (++e.SparkOffsetX > 25) {
        e.SparkOffsetX = 0;
        e.State = 4;
        e.NoPhysics = 0;
        e.SpeedX = -e.SpeedX;
        e.SpeedY = -e.SpeedY;
      }
      break;
    case 4:
      // This counts down the StateTimer that HandFlying counted up, so the hand flies back about
      // as many frames as it flew out.
      if (--e.StateTimer <= 0) {
        SetEnemyState(s, 1);
        SetEnemyReactions(s, 1);
        e.SpeedX = 0;
        e.SpeedY = 0;
        // SubCounter 1 releases the body from its state 4. LingerCounter 0 leaves the hand closing
        // at home.
        e.SubCounter = 1;
        e.LingerCounter = 0;
      }
      break;
    default: break;
  }
  return 0;
}

// ---- the walls 1090 (at the view's left edge) and 1091 (at the body's middle) -----------------

static int UpdateWall(int s, int type) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupEnemy(s, {.Width = 32, .Height = 1440, .Box = {0, 32, 0, 1440}, .SolidBlock = 1});
    // The 1440-high wall spans from 480 px above the view's top edge to 480 px below its bottom.
    e.Y = -480 - Camera.Y;
    // 1090 sits just left of the view's left edge; 1091 is centred on its spawn X, the body's
    // middle.
    if (type == 1090) e.X = (int)(-Camera.X) - e.Width;
    else e.X -= e.Width / 2;
    SyncEnemyPos(s);
    e.NoDespawn = 1;
    e.MovesInWorldStop = 1;
    e.SoftBlock = 1;
  }
  // A wall is freed once its body is gone, dead or flagged.
  if (!IsSlot(e.Parent) || EnemyTable[e.Parent].HitPoints <= 0 || EnemyTable[e.Parent].FreeFlag != 0) {
    e.FreeFlag = 2;
  }
  return 0;
}

int UpdateMidBosses(int slot, int, int, int) {
  if (!IsSlot(slot)) return 0;
  int type = EnemyTable[slot].TypeId;
  switch (type) {
    case 1000: return Update1000(slot);
    case 1001: return Update1001(slot);
    case 1010: return Update1010(slot);
    case 1060: return Update1060(slot);
    case 1070: return Update1070(slot);
    case 1090:
    case 1091: return UpdateWall(slot, type);
    default: break;
  }
  // Heads are 1020-1024 and neck segments 1030-1039.
  if (type >= 1020 && type <= 1024) return UpdateHead(slot, type);
  if (type >= 1030 && type <= 1039) return UpdateNeckSegment(slot, type);
  return 0;
}
