// The scripted actors in the enemy table of a running flat stage, updated a
// frame at a time as their scenes update them: the pendant's spin, bounces
// and draws, the directors' waits on the view and on the talk, the orders
// their children follow, the candles, and the companion pickup in play.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "boss/event_actors.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_update.h"
#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "frame/random.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/background_layers.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/visual_effects.h"
#include "support/trace.h"
#include "support/play_tables.h"

namespace {

class EventActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(StartTraceStage(FlatStage(60)), 0);
    // Placed by hand: the actors' updates are called alone, no frame runs, and
    // x 0 keeps the player clear of them until a test moves him.
    PlacePlayer(0, 289, MoveModeGround);
    StoryMode = 0;
    TalkPendingFlag = 0;
    PendingTalkId = -1;
    for (int &f : TalkFlags) f = 0;
  }
  void TearDown() override {
    SwitchCharacterMode(0, CharacterMode);
    AutoScrollSpeedX = 0;
    TalkPendingFlag = 0;
    PendingTalkId = -1;
    StopTraceStage();
  }
  static int Update(int slot) { return UpdateEnemySlot(slot, EnemyTable[slot].TypeId, 0, 0); }
  // A talk left open (StoryMode is off, so the test opens it by hand).
  static void OpenTalk(int id) {
    PendingTalkId = id;
    TalkPendingFlag = 1;
  }
  static void CloseTalk() {
    TalkPendingFlag = 0;
    PendingTalkId = -1;
  }
};

int LiveEffectsOfKind(int kind) {
  int n = 0;
  for (const EffectSlot &e : EffectTable) n += e.FreeFlag == 0 && e.Kind == kind;
  return n;
}

// The pendant spins +1 a frame until its first landing and -0.2 after, keeps
// its angle in 0..2pi, rebounds from (-1, -5) x 0.75^n and rests after the
// sixth landing; every 30th count it draws GetRandom(100), and below 50 two
// offsets more.
TEST_F(EventActorTest, ThePendantSpinsBouncesAndRestsAfterItsSixthLanding) {
  int s = SpawnEnemy(-1, 16051, 300, 100, 0, 3);
  ASSERT_GE(s, 0);
  EnemySlot &e = EnemyTable[s];
  uint32_t before = RandomDrawCount;
  int effects0 = LiveEffectsOfKind(502);
  Update(s);  // set-up: count 0 draws, the roll and, when it glints, two more
  uint32_t d0 = RandomDrawCount - before;
  EXPECT_EQ(d0, LiveEffectsOfKind(502) > effects0 ? 3u : 1u);
  EXPECT_EQ(e.SpeedX, -1);
  float angle = 0;
  int landings = 0, frames = 0;
  bool restarted = false;
  while (e.State == 1 && frames < 2000) {
    int count = e.SubCounter;
    int effects = LiveEffectsOfKind(502);
    before = RandomDrawCount;
    Update(s);
    frames++;
    uint32_t d = RandomDrawCount - before;
    if (count % 30 == 0) {
      int glints = LiveEffectsOfKind(502) - effects;
      ASSERT_EQ(d, glints == 1 ? 3u : 1u) << count;
      EXPECT_LE(glints, 1) << count;
    } else {
      ASSERT_EQ(d, 0u) << count;
    }
    if (landings == 0) angle += 1;
    else angle -= 0.2;
    if (angle > 2 * M_PI) angle -= 2 * M_PI;
    else if (angle < 0) angle += 2 * M_PI;
    ASSERT_FLOAT_EQ(e.Angle, angle) << frames;
    ASSERT_GE(e.Angle, 0);
    ASSERT_LE(e.Angle, 2 * M_PI);
    if (restarted && e.State == 1) {
      double k = std::pow(0.75, landings);
      EXPECT_EQ(e.SpeedX, -1 * k) << landings;
      EXPECT_EQ(e.SpeedY, -5 * k) << landings;
      EXPECT_LT(e.SpeedY, -1);
    }
    restarted = false;
    if (e.LingerFrames != landings) {
      landings = e.LingerFrames;
      EXPECT_EQ(e.Y + e.Height + (int)Camera.Y, 400) << landings;
      restarted = true;
    }
  }
  EXPECT_EQ(landings, 6);  // -5 x 0.75^6 = -0.89 > -1
  EXPECT_EQ(e.State, 9);
  EXPECT_EQ(e.SpeedX, 0);
  EXPECT_EQ(e.SpeedY, 0);
  // It waits until the player's centre + 16 reaches its centre. Placed by hand:
  // the update is called alone, and the test wants the pixel before and the pixel at.
  P.X = e.X + e.Width / 2 - 16 - P.Width / 2 - 1;
  EXPECT_EQ(Update(s), 0);
  P.X += 1;
  EXPECT_EQ(Update(s), -1);
  EXPECT_EQ(e.FreeFlag, 2);
}

// The pendant lands on the line y only: its x keeps the fraction the
// rebounds (-0.75, -0.5625, ...) gave it. On each landing frame the speeds
// are 0 before the move, so PreciseX stays what it was before that frame.
TEST_F(EventActorTest, ThePendantLandsByItsHeightOnlyAndKeepsItsFractionalX) {
  int s = SpawnEnemy(-1, 16051, 300, 100, 0, 3);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  Update(s);  // set-up
  int landings = 0, fractional = 0;
  for (int frames = 0; frames < 2000 && e.State == 1; frames++) {
    double before = e.PreciseX;
    Update(s);
    if (e.LingerFrames != landings) {
      landings = e.LingerFrames;
      EXPECT_EQ(e.PreciseX, before) << landings;
      EXPECT_EQ(e.X, (int)before) << landings;
      EXPECT_EQ(e.Y + e.Height + (int)Camera.Y, 400) << landings;
      fractional += before != std::trunc(before);
    }
  }
  EXPECT_EQ(landings, 6);
  EXPECT_GE(fractional, 1);
}

// State 2 of 16000 leaves only when the view's next position is a multiple
// of 32: from camera x -37.5 at speed 1, on the 27th frame (-63.5 - 1 = -64.5).
TEST_F(EventActorTest, TheBridgeDirectorWaitsForTheViewToReachAThirtyTwoPixelStep) {
  int d = SpawnEnemy(-1, 16000, 0, 0, 0, 5);
  Update(d);
  EnemySlot &e = EnemyTable[d];
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.LingerCounter, 5);
  EXPECT_EQ(P.X, 800);
  SetEnemyState(d, 2);
  e.StateTimer = 200;
  Camera.X = -37.5;
  AutoScrollSpeedX = 1;
  int frames = 0;
  while (e.State == 2 && frames < 40) {
    Update(d);
    frames++;
  }
  EXPECT_EQ(frames, 27);
  EXPECT_EQ(e.State, 5);
  EXPECT_EQ(AutoScrollSpeedX, 2);
  EXPECT_DOUBLE_EQ(Camera.X, -37.5 - 26 - 2);

  // 18 -> 19: the leaving frame is state 19's first.
  SetEnemyState(d, 18);
  e.StateTimer = 100;
  Update(d);
  EXPECT_EQ(e.State, 19);
  EXPECT_EQ(e.StateTimer, 1);
  EXPECT_EQ(TalkFlags[51], 1);
  EXPECT_EQ(e.SubCounter, 9);
  Update(d);
  EXPECT_EQ(e.StateTimer, 2);

  // 305: the prologue on timer 100.
  SetEnemyState(d, 305);
  e.StateTimer = 99;
  SetScene(SceneStagePlay);
  Update(d);
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  Update(d);
  EXPECT_EQ(CurrentScene, ScenePrologue);
  EXPECT_EQ(e.StateTimer, 101);
  SetScene(SceneStagePlay);
}

// A dragon slot that is not a slot (the spawn failed) is no dragon.
TEST_F(EventActorTest, ADirectorWithoutItsDragonNeverSeesItLand) {
  int d = SpawnEnemy(-1, 16000, 0, 0, 0, 5);
  Update(d);
  int lady = SpawnChildEnemy(d, 16050, 0, 0, 3);
  Update(lady);
  EnemySlot &e = EnemyTable[d];
  for (int parent : {-1, 200, 1000}) {
    e.Parent = parent;
    SetEnemyState(d, 7);
    e.StateTimer = 150;
    Update(d);
    EXPECT_EQ(e.State, 7) << parent;
    Update(lady);
    EXPECT_EQ(EnemyTable[lady].State, 1) << parent;
  }
}

// 17000: 23 candles at their x (camera x 1500 during the spawn), then the
// view at -350 sliding back by 1; a talk left open holds the director on
// frame 49 until flag 0 is raised, and on 190 until the talk ends; the lady
// follows SequenceCounter with timer 0.
TEST_F(EventActorTest, TheRoomDirectorPlacesItsCandlesAndWaitsOnTheTalk) {
  int d = SpawnEnemy(-1, 16000 + 1000, 0, 0, 0, 5);
  int cameraY = (int)Camera.Y;
  Update(d);
  const int expected[23] = {-802, -277, -780, -299, -754, -325, -732, -347, -722, -357, -700, -379,
                            -674, -405, -652, -427, -578, -501, -1320, -1213, -1104, -996, -92};
  const int ys[23] = {308, 308, 308, 308, 308, 308, 308, 308, 268, 268, 268, 268,
                      268, 268, 268, 268, 215, 215, 246, 246, 246, 246, 246};
  int n = 0;
  for (int i = 0; i < EnemyTableSize; i++) {
    const EnemySlot &c = EnemyTable[i];
    if (c.FreeFlag != 0 || c.TypeId != 5063) continue;
    ASSERT_LT(n, 23);
    EXPECT_EQ(c.X, expected[n]) << n;
    EXPECT_EQ(c.Y, ys[n] - cameraY) << n;
    EXPECT_EQ(c.Parent, d);
    n++;
  }
  EXPECT_EQ(n, 23);
  EXPECT_DOUBLE_EQ(Camera.X, -349);
  EXPECT_EQ(BackgroundOriginX, 1500);
  EnemySlot &e = EnemyTable[d];
  EXPECT_EQ(e.LingerFrames, 2);
  int lady = -1;
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 17050) lady = i;
  }
  ASSERT_GE(lady, 0);
  Update(lady);  // its set-up
  Update(lady);
  EXPECT_EQ(EnemyTable[lady].State, 2);
  EXPECT_EQ(EnemyTable[lady].StateTimer, 1);

  SetEnemyState(d, 411);
  e.StateTimer = 49;
  OpenTalk(10011);
  for (int i = 0; i < 5; i++) Update(d);
  EXPECT_EQ(e.StateTimer, 49);
  TalkFlags[0] = 1;
  Update(d);
  EXPECT_EQ(e.StateTimer, 50);
  Update(d);
  EXPECT_EQ(e.LingerFrames, 28);
  Update(lady);
  EXPECT_EQ(EnemyTable[lady].State, 28);
  EXPECT_EQ(EnemyTable[lady].StateTimer, 1);  // entered with 0, counted once
  e.StateTimer = 190;
  for (int i = 0; i < 5; i++) Update(d);
  EXPECT_EQ(e.StateTimer, 190);
  CloseTalk();
  Update(d);
  EXPECT_EQ(e.StateTimer, 191);
}

// The room's lady in the director's sequence 13: "every 40th frame" she and
// the player step 6 pixels right, counted from her timer 0: on her timers 0,
// 40 and 80 (+18 each) before the director moves on at its timer 101.
TEST_F(EventActorTest, TheLadyAndThePlayerStepRightOnHerTimers0And40And80) {
  int d = SpawnEnemy(-1, 17000, 0, 0, 0, 5);
  Update(d);
  int lady = -1;
  for (int i = 0; i < EnemyTableSize; i++)
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 17050) lady = i;
  ASSERT_GE(lady, 0);
  Update(lady);  // her set-up
  const EnemySlot &l = EnemyTable[lady];
  SetEnemyState(d, 4);  // the step before the sequence's 13
  int ladyX = l.X;
  double playerX = P.X;
  std::vector<int> stepTimers;
  int frames13 = 0;
  for (int frame = 0; frame < 200; frame++) {
    Update(d);
    int x = l.X;
    Update(lady);
    if (l.State != 13) {
      if (frames13 > 0) break;
      continue;
    }
    frames13++;
    if (l.X != x) {
      EXPECT_EQ(l.X, x + 6);
      stepTimers.push_back(l.StateTimer - 1);  // the timer of the step, counted after it
    }
  }
  EXPECT_EQ(stepTimers, (std::vector<int>{0, 40, 80}));
  EXPECT_EQ(l.X, ladyX + 18);
  EXPECT_EQ(P.X, playerX + 18);
}

// State 501 of 17000: once the talk is over the screen fades to black, the
// bridge strips return and every candle still alight is flagged.
TEST_F(EventActorTest, TheRoomDirectorPutsOutTheCandlesWhenItLeavesTheRoom) {
  int d = SpawnEnemy(-1, 17000, 0, 0, 0, 5);
  Update(d);
  int candle = SpawnEnemy(d, 5063, 100, 100, 0, 5);
  EnemyTable[candle].State = 3;  // set up (by hand)
  SetEnemyState(d, 501);
  FadeOverlayAlpha = 0.985f;
  OpenTalk(10013);
  Update(d);
  EXPECT_FLOAT_EQ(FadeOverlayAlpha, 0.985f);
  CloseTalk();
  Update(d);
  EXPECT_EQ(EnemyTable[d].State, 501);
  Update(d);
  EXPECT_EQ(EnemyTable[d].State, 502);
  EXPECT_EQ(EnemyTable[candle].FreeFlag, 2);
  EXPECT_EQ(EnemyTable[d].LingerCounter, 5);
  EXPECT_EQ(P.X, -400);
  EXPECT_EQ(BackgroundLayer[0].Width, 640);
  EXPECT_FLOAT_EQ(BackgroundLayer[0].Parallax, 6.0f);
  for (const BackgroundLayerRecord &l : BackgroundLayer) EXPECT_EQ(l.Picture, 1);
}

// The dragons beat their wings down the sheet's rows: the pose is a
// ping-pong of 3 every 8 ticks (0, 1, 2, 1, 0, 1 over 48), the column stays
// 0. 16040 counts its own ticks from its set-up, the far dragon 16030 its
// state timer.
TEST_F(EventActorTest, TheDragonsBeatTheirWingsDownTheSheetsRows) {
  const int poses[6] = {0, 1, 2, 1, 0, 1};
  for (int type : {16040, 16030}) {
    SCOPED_TRACE(type);
    int s = SpawnEnemy(-1, type, 0, 0, 0, 4);
    ASSERT_GE(s, 0);
    EnemySlot &e = EnemyTable[s];
    Update(s);  // set-up
    EXPECT_EQ(e.Pose, 0);
    EXPECT_EQ(e.Frame, 0);
    e.NoPhysics = 1;  // held in place: only the wings are looked at
    for (int tick = type == 16040 ? 1 : 0; tick < 48; tick++) {
      Update(s);
      ASSERT_EQ(e.FreeFlag, 0) << tick;
      EXPECT_EQ(e.Frame, 0) << tick;
      EXPECT_EQ(e.Pose, poses[tick / 8]) << tick;
    }
    MarkEnemyForRemoval(s);
  }
}

// The room's figures: the lady stands at x 420 - 48 whatever the view at her
// set-up (-349), so with the view at rest (camera 0) her centre is at screen
// x 420 in every state from 2 on; the knight stepping back (state 9, first
// frame) starts the player's puff at its feet, x = centre - 16 x facing - 8,
// y = its y + 20, when the puff record is free, and leaves a busy one alone.
TEST_F(EventActorTest, TheRoomsLadyStandsAtFourTwentyAndTheKnightRaisesDust) {
  int d = SpawnEnemy(-1, 17000, 0, 0, 0, 5);
  Update(d);
  EXPECT_DOUBLE_EQ(Camera.X, -349);
  int lady = -1;
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 17050) lady = i;
  }
  ASSERT_GE(lady, 0);
  Update(lady);  // her set-up, with the view still sliding in
  Camera.X = 0;
  AutoScrollSpeedX = 0;
  EnemySlot &l = EnemyTable[lady];
  for (int order : {2, 7, 28, 411, 1}) {
    EnemyTable[d].LingerFrames = order;
    Update(lady);
    EXPECT_EQ(l.State, order);
    EXPECT_EQ(l.X + l.Width / 2 + (int)Camera.X, 420) << order;
    EXPECT_EQ(l.Y + l.Height + (int)Camera.Y, 401) << order;
  }

  int knight = SpawnChildEnemy(d, 17020, 0, 0, 4);
  ASSERT_GE(knight, 0);
  EnemySlot &k = EnemyTable[knight];
  Update(knight);  // set-up, facing right
  EXPECT_EQ(k.Facing, 1);
  for (bool busy : {false, true}) {
    SCOPED_TRACE(busy);
    PlayerPuff.Idle = 1;
    if (busy) {
      P.Facing = 0;
      SpawnPlayerPuff();  // the player's own puff, still running
    }
    SmallEffect before = PlayerPuff;
    EnemyTable[d].SubCounter = 1;
    Update(knight);
    k.X = 100;
    k.Y = 300;
    SyncEnemyPos(knight);
    EnemyTable[d].SubCounter = 9;
    Update(knight);  // the first frame of state 9: pose 3, frame 0
    EXPECT_EQ(k.State, 9);
    EXPECT_EQ(k.Pose, 3);
    EXPECT_EQ(PlayerPuff.Idle, 0);
    if (busy) {
      EXPECT_EQ(PlayerPuff.X, before.X);
      EXPECT_EQ(PlayerPuff.Y, before.Y);
      EXPECT_EQ(PlayerPuff.Facing, 0);
    } else {
      EXPECT_EQ(PlayerPuff.X, 100 + 48 - 16 - 8);
      EXPECT_EQ(PlayerPuff.Y, 300 + 20);
      EXPECT_EQ(PlayerPuff.Facing, 1);
      EXPECT_EQ(PlayerPuff.Counter, 0);
      SmallEffect started = PlayerPuff;
      Update(knight);  // later frames of the state start nothing
      EXPECT_EQ(PlayerPuff.X, started.X);
    }
  }
  PlayerPuff.Idle = 1;
}

// The pickup ignores a player in the air; in CharacterMode 1 it goes at once.
TEST_F(EventActorTest, ThePickupWaitsForAPlayerOnTheGroundAndIsNoPickupForTheSecondCharacter) {
  int s = SpawnEnemy(-1, 980, 200, 300, 0, 5);
  Update(s);
  EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.Hidden, 1);
  EXPECT_EQ(PickupTargetX, 200);
  EXPECT_EQ(PickupTargetY, 300);
  // The box 4..28 x 4..28 grown 48 to the left and 32 down: the player's box
  // (34..62 x 50..95) touches it with the player's x at 200 + 4 - 48 - 62 + 1.
  // Placed by hand: the update is called alone, with the player in each move mode at
  // the first touching place (the sliding one included), where no frame walks him.
  P.X = 200 + 4 - 48 - 62 + 1;
  P.Y = 300 + 28 + 32 - 50 - 1;
  for (int mode : {1, 2}) {
    P.MoveMode = mode;
    Update(s);
    EXPECT_EQ(e.State, 1) << mode;
  }
  P.MoveMode = MoveModeSliding;
  P.SlideTimer = 5;
  P.SpeedX = 4;
  Update(s);
  EXPECT_EQ(e.State, 2);
  EXPECT_EQ(P.MoveMode, MoveModeGround);
  EXPECT_EQ(P.SlideTimer, 30);
  EXPECT_EQ(P.SpeedX, 0);
  EXPECT_EQ(P.PlayState, 13);
  EXPECT_EQ(P.PlayerHold, 1);
  // Invincible by hand: the check is that the pickup's end clears the flag, and
  // nothing in this update-only test would set it.
  P.Invincible = 1;
  Update(s);  // no talk outside talk mode: taken at once
  EXPECT_EQ(e.FreeFlag, 2);
  EXPECT_EQ(PickupTaken, 1);
  EXPECT_EQ(P.PlayState, 0);
  EXPECT_EQ(P.PlayerHold, 0);
  EXPECT_EQ(P.Invincible, 0);

  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  int t = SpawnEnemy(-1, 980, 200, 300, 0, 5);
  EXPECT_EQ(Update(t), -1);
  EXPECT_EQ(EnemyTable[t].FreeFlag, 2);
}

// The companion's familiar (player shot of kind 13), or -1.
int FindLedFamiliar() {
  for (int i = 0; i < PlayerShotTableSize; i++)
    if (PlayerShotTable[i].FreeFlag == 0 && PlayerShotTable[i].Kind == 13) return i;
  return -1;
}

// Whether the point lies in the shot's box.
bool FamiliarHolds(const ShotSlot &s, int x, int y) {
  return s.X + s.BoxLeft <= x && x < s.X + s.BoxRight && s.Y + s.BoxTop <= y && y < s.Y + s.BoxBottom;
}

// In play: the player walks into the point placed on the map; the talk
// (none outside talk mode) ends a frame later and the cell is cleared. The
// familiar the pickup let out hovers at the point, cell (11, 12) at
// (384, 352): it keeps the point's centre (400, 368) in its box; the frame
// after the pickup is taken (the player shots run before the actors) it
// turns back to the player.
TEST_F(EventActorTest, ThePickupInPlayHoldsThePlayerAndClearsItsCell) {
  StopTraceStage();
  StageDescription stage = FlatStage(40);
  stage.ObjectCells = {{11, 12, 980}};
  ASSERT_GT(StartTraceStage(stage), 0);  // the drop lands the player at x 272, left of it
  int familiar = FindLedFamiliar();
  ASSERT_GE(familiar, 0);
  const ShotSlot &f = PlayerShotTable[familiar];
  int frames = 0, hovering = 0;
  while (P.PlayState != 13 && frames < 200) {
    RunTraceFrame(KeyRightBit | KeyShotBit);
    frames++;
    if (f.Phase == 1) hovering++;
    EXPECT_TRUE(f.Phase != 1 || FamiliarHolds(f, 400, 368)) << frames << ": " << f.X << ", " << f.Y;
  }
  EXPECT_GT(hovering, 0);
  ASSERT_EQ(P.PlayState, 13);
  EXPECT_EQ(P.PlayerHold, 1);
  EXPECT_EQ(P.ChargeKeep, 1);
  RunTraceFrame(KeyRightBit);
  EXPECT_EQ(PickupTaken, 1);
  EXPECT_NE(f.Phase, 9);
  RunTraceFrame(KeyRightBit);
  EXPECT_EQ(f.Phase, 9);
  EXPECT_EQ(P.PlayState, 0);
  EXPECT_EQ(P.ChargeKeep, 0);
  EXPECT_EQ(StageMap.ObjectLayer[11][12], 0);
  for (int i = 0; i < 5; i++) RunTraceFrame(0);
  for (const EnemySlot &e : EnemyTable) EXPECT_FALSE(e.FreeFlag == 0 && e.TypeId == 980);
}

}  // namespace
