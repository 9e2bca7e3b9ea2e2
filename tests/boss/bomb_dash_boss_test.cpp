// The bomb boss (10300), its crumbling prop (10310) and the dash boss (10400)
// met through the real main loop: their entrances and intros, fights against
// a player who stands, jumps and fires weapon 0, their endings with talks on
// and off, a lost fight's victory pose, a replayed fight and a rush-room
// entrance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/main_loop.h"
#include "frame/random.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
#include "stage/ambience.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"
#include "boss_fight_harness.h"
#include "measuring_run.h"
#include "lost_fight.h"

namespace {

using boss_harness::FightKeys;
using boss_harness::FightToScene;
using boss_harness::FightKeysTowards;
using boss_harness::RapidFightKeysTowards;
using boss_harness::StandingFightKeys;
using boss_harness::FindType;
using boss_harness::RunUntil;

// The talk fixtures plus the two bosses' after-fight talks; the dash boss's
// intro talk comes first so that it is found before the fixture's one that
// waits for a flag.
void WriteTalkFixturesWithAfterTalks() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt",
                   "*トラウボス前 あ @c @end\n" + TalkScriptText() + "*ツォルネ戦闘後 @end\n*トラウ戦闘後 @end\n");
}

using boss_harness::Contains;

class BombDashBossTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StoryMode = 0;
    BossRushRoom = 0;
    for (int &loaded : BossAssetLoaded) loaded = 0;
    StopTraceStage();
  }
  void StartWith(int type, int stageNumber, int row = 9, bool story = false) {
    // A room of one screen: walls at its two edge columns.
    StageDescription stage = FlatStage(20);
    for (int r = 0; r < 12; r++) {
      SetCell(stage, r, 0, '#');
      SetCell(stage, r, 19, '#');
    }
    stage.ObjectCells = {{row, 12, type}};
    if (story) SetTraceFixtureWriter(WriteTalkFixturesWithAfterTalks);
    StoryMode = story ? 1 : 0;
    ASSERT_GT(StartTraceStage(stage, stageNumber), 0);
    SetTraceFixtureWriter(nullptr);
    StoryMode = story ? 1 : 0;
  }
};

TEST_F(BombDashBossTest, BombBossDropsLandsIntroducesItselfFightsAndEndsInDeathRings) {
  StartWith(10300, 3);
  ASSERT_TRUE(RunUntil([] { return FindType(10300) >= 0; }, 200));
  int s = FindType(10300);
  const EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(RunUntil([&] { return e.State != 0; }, 5));
  EXPECT_EQ(BossSlotIndex, s);
  EXPECT_EQ(e.Y + e.Height + (int)Camera.Y, 0);  // just above the view
  EXPECT_EQ(e.Flying, 1);
  EXPECT_EQ(e.PinchHitPoints, 14);
  std::vector<int> phases{GamePhase}, states{e.State};
  int landedY = 0;
  for (int i = 0; i < 1500 && GamePhase != 50; i++) {
    RunTraceFrame(0);
    if (GamePhase != phases.back()) phases.push_back(GamePhase);
    if (e.State != states.back()) {
      states.push_back(e.State);
      if (e.State == 400) landedY = e.Y;
    }
  }
  EXPECT_EQ(phases, (std::vector<int>{10, 20, 30, 35, 40, 50}));
  EXPECT_EQ(states, (std::vector<int>{36, 11, 6, 400, 2}));
  EXPECT_EQ(landedY + e.BoxBottom, 384);  // on the floor, as the player stands
  EXPECT_EQ(e.Flying, 0);
  // The first bomb comes at state 2's timer 45.
  ASSERT_TRUE(RunUntil([&] { return e.State == 2 && e.StateTimer == 46; }, 200));
  int bombs = 0;
  for (const ShotSlot &shot : EnemyShotTable)
    if (shot.FreeFlag == 0 && shot.Kind == 302) bombs++;
  EXPECT_EQ(bombs, 1);
  // Won on the player's own life firing where he stands (scene 14 after 940
  // frames, his life at 4 at the lowest): the fight keys (also turned toward
  // the boss) fall at frame 324, and the rapid keys win before the pinch
  // attack.
  std::vector<int> fight = FightToScene(s, 14, 20000, StandingFightKeys);
  EXPECT_EQ(CurrentScene, 14);
  EXPECT_EQ(BossDefeatedFlag[1], 1);
  EXPECT_TRUE(Contains(fight, 5));
  EXPECT_TRUE(Contains(fight, 1));
  EXPECT_TRUE(Contains(fight, 4));  // the pinch attack
  EXPECT_TRUE(Contains(fight, 411));
  EXPECT_TRUE(Contains(fight, 9));
  EXPECT_FALSE(Contains(fight, 501));
}

TEST_F(BombDashBossTest, BombBossInStoryModeTalksTwiceAndWarpsOut) {
  StartWith(10300, 3, 9, true);
  ASSERT_EQ(IntroTalkFlag, 1);
  int s = -1;
  for (int frame = 0; frame < 4000 && GamePhase != 50; frame++) {
    RunTraceFrame(frame % 8 == 0 ? (unsigned)KeyJumpBit : 0u);
    if (s < 0) s = FindType(10300);
  }
  ASSERT_EQ(GamePhase, 50);
  EXPECT_EQ(IntroTalkFlag, 0);
  // Won on the player's own life by the rapid keys: the weapon get after 571
  // frames, never hit.
  std::vector<int> fight = FightToScene(s, 14, 20000, RapidFightKeysTowards);
  EXPECT_EQ(CurrentScene, 14);
  EXPECT_TRUE(Contains(fight, 501));
}

TEST_F(BombDashBossTest, BombBossStrikesItsVictoryPoseWhenThePlayerFalls) {
  StartWith(10300, 3);
  ASSERT_TRUE(RunUntil([] { return GamePhase == 50; }, 1500));
  int s = FindType(10300);
  const EnemySlot &e = EnemyTable[s];
  // The player stands without a button until the boss takes his life (after
  // 371 fight frames, the boss in its double throw, state 7:
  // DISABLED_MeasureTheLostFights); the boss turns to its victory state at
  // once, and strikes the pose on its timer 60.
  ASSERT_TRUE(RunUntil([] { return PlayerRecord.Life <= 0; }, 2000));
  ASSERT_TRUE(RunUntil([&] { return e.State == 8; }, 5));
  ASSERT_TRUE(RunUntil([&] { return e.State == 8 && e.StateTimer == 61; }, 100));
  EXPECT_EQ(e.Pose, 0);
  EXPECT_EQ(e.Frame, 2);
  EXPECT_EQ(e.SpeedX, 0);
}

TEST_F(BombDashBossTest, BombBossFightReplaysFrameForFrame) {
  auto record = [this] {
    StartWith(10300, 3);
    std::vector<unsigned> keys;
    for (int i = 0; i < 1400; i++) keys.push_back(FightKeys(i) | (i % 200 < 60 ? (unsigned)KeyRightBit : 0u));
    std::vector<TraceFrame> trace = RunTrace(keys);
    StopTraceStage();
    boss_harness::RebaseDrawCounts(trace);
    return trace;
  };
  std::vector<TraceFrame> first = record();
  std::vector<TraceFrame> second = record();
  ASSERT_NO_FATAL_FAILURE(boss_harness::ExpectSameTrace(first, second));
  EXPECT_GT(first.back().RandomDraws, 100u);
}

TEST_F(BombDashBossTest, ThePropGlowsAndBurstsOnlyOnTheFirst120StandingFrames) {
  StartWith(10310, 3, 11);
  ASSERT_TRUE(RunUntil([] { return FindType(10310) >= 0; }, 200));
  int s = FindType(10310);
  const EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(RunUntil([&] { return e.State == 1; }, 5));
  EXPECT_EQ(e.DrawLayer, 11);
  EXPECT_EQ(e.Persistent, 1);
  // Its first standing frame (timer 0) has passed with the set-up frame's
  // successor. Standing: bursts on timers 8, ..., 112 and none after; each
  // draws the burst's two offsets and what its 50 effects draw, the same
  // every time.
  ASSERT_EQ(e.StateTimer, 1);
  EXPECT_NEAR(WhiteFlashA, 0.01f, 1e-6);
  int bursts = 0;
  uint32_t burstDraws = 0;
  for (int frame = 0; frame < 140; frame++) {
    uint32_t before = RandomDrawCount;
    int st = e.StateTimer;
    float glow = WhiteFlashA;
    RunTraceFrame(0);
    ASSERT_EQ(PlayerRecord.MoveMode, MoveModeGround);
    EXPECT_EQ(e.StateTimer, st + 1);
    uint32_t drawn = RandomDrawCount - before;
    if (st < 120 && st % 8 == 0) {
      if (burstDraws == 0) burstDraws = drawn;
      EXPECT_EQ(drawn, burstDraws) << st;
      EXPECT_GE(drawn, 2u);
      bursts++;
    } else {
      EXPECT_EQ(drawn, 0u) << st;
    }
    if (st < 120) {
      EXPECT_EQ(e.Pose, std::min(st / 30, 3));
      EXPECT_TRUE(WhiteFlashA > glow || WhiteFlashA == 1.0f) << st;
    } else {
      EXPECT_LT(WhiteFlashA, glow);
    }
  }
  EXPECT_EQ(bursts, 14);
  // Airborne frames leave the glow and the count alone.
  RunTraceFrame(KeyJumpBit);
  int timer = e.StateTimer;
  float glow = WhiteFlashA;
  for (int i = 0; i < 5; i++) {
    RunTraceFrame(KeyJumpBit);
    ASSERT_NE(PlayerRecord.MoveMode, MoveModeGround);
    EXPECT_EQ(e.StateTimer, timer);
    EXPECT_EQ(WhiteFlashA, glow);
  }
}

TEST_F(BombDashBossTest, BombBossEntersTheRushRoomFromAbove) {
  // Placed beyond the first view, so that it is set up in the room.
  StageDescription stage = FlatStage(60);
  stage.ObjectCells = {{9, 40, 10300}};
  ASSERT_GT(StartTraceStage(stage, 3), 0);
  BossRushRoom = 1;
  ASSERT_TRUE(RunUntil([] { return FindType(10300) >= 0; }, 400, KeyRightBit));
  int s = FindType(10300);
  const EnemySlot &e = EnemyTable[s];
  std::vector<int> states{e.State};
  for (int i = 0; i < 1500 && GamePhase != 50; i++) {
    RunTraceFrame(0);
    if (e.State != states.back()) states.push_back(e.State);
  }
  EXPECT_EQ(states, (std::vector<int>{800, 801, 802, 2}));
  EXPECT_EQ(e.Y, e.SpawnScrollY);  // landed where it was placed
  EXPECT_EQ(GamePhase, 50);
}

// The dash boss set 20 pixels below its cell (row 9: y 308) rises 25 frames
// of 0.79 in its intro to y 288, where its floor line (y + 76 + 20) is the
// standing player's (289 + 95).
TEST_F(BombDashBossTest, DashBossRisesToThePlayersFloorVolleysThereAndDashesWhenHeJumps) {
  StartWith(10400, 4);
  ASSERT_TRUE(RunUntil([] { return FindType(10400) >= 0; }, 200));
  int s = FindType(10400);
  const EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(RunUntil([&] { return e.State != 0; }, 5));
  EXPECT_EQ(e.Y, 308);
  EXPECT_EQ(e.Persistent, 1);
  bool fell = false;
  std::vector<int> states{e.State};
  for (int i = 0; i < 1500 && GamePhase != 50; i++) {
    RunTraceFrame(0);
    for (const ShotSlot &shot : EnemyShotTable) fell = fell || (shot.FreeFlag == 0 && shot.Kind == 450);
    if (e.State != states.back()) states.push_back(e.State);
  }
  EXPECT_TRUE(fell);
  EXPECT_EQ(states, (std::vector<int>{36, 400, 2}));
  EXPECT_EQ(e.Y, 288);
  EXPECT_EQ(e.Y + e.BoxBottom + 20, (int)PlayerRecord.Y + PlayerRecord.BoxBottom);
  // The first state 2: volleys of kind 400 when the timer steps to 20, of
  // 401 when it steps to 120.
  ASSERT_TRUE(RunUntil([&] { return e.State == 2 && e.StateTimer == 19; }, 300));
  auto count = [](int kind) {
    int n = 0;
    for (const ShotSlot &shot : EnemyShotTable) n += shot.FreeFlag == 0 && shot.Kind == kind;
    return n;
  };
  RunTraceFrame(0);
  EXPECT_EQ(e.StateTimer, 20);
  EXPECT_EQ(count(400), 3);
  ASSERT_TRUE(RunUntil([&] { return e.StateTimer == 120; }, 200));
  EXPECT_EQ(count(401), 3);
  EXPECT_EQ(e.SubCounter, 2);
  // The dash follows; the wind-up after it: with the player in the air the
  // next choice is a dash again.
  // It dashes the way it faces: towards the player, who has stood at the
  // room's left since the start, so leftwards.
  ASSERT_TRUE(RunUntil([&] { return e.State == 5; }, 200));
  ASSERT_LT(PlayerRecord.X + 48, e.X + 48);
  RunTraceFrame(0);
  EXPECT_EQ(e.Facing, 0);
  EXPECT_EQ(e.SpeedX, -14);
  // The player waits behind the dash's stopping point, out of its way. Placed by
  // hand: the dash at 14 a frame is on him from where he stands (view x 214) long
  // before a walk at 3 could take him left behind that point, and hurts him.
  PlacePlayer(-Camera.X + 0, StandingY, MoveModeGround);
  ASSERT_TRUE(RunUntil([&] { return e.State == 1; }, 200));
  // Stopped at its fixed distance of 52 from the left screen edge, turned.
  int screenX = e.X + (int)Camera.X;
  EXPECT_EQ(screenX, 52);
  EXPECT_EQ(e.Facing, 1);
  EXPECT_EQ(e.Pose, 3);
  // The wind-up's 20th and last frame reads 19: a jump pressed on the frame
  // before has the player in the air when the boss chooses.
  // (A wind-up with the player in control: not in a hit's first 30 frames.)
  auto controllable = [] { return PlayerRecord.HurtFlag == 0 || PlayerRecord.HurtFlag > 30; };
  ASSERT_TRUE(RunUntil([&] { return e.State == 1 && e.StateTimer == 18 && controllable(); }, 1500));
  RunTraceFrame(KeyJumpBit);
  RunTraceFrame(KeyJumpBit);
  EXPECT_EQ(e.State, 5);
}

TEST_F(BombDashBossTest, DashBossIsBeatenToTheWeaponGetWithAndWithoutTalks) {
  for (bool story : {false, true}) {
    SCOPED_TRACE(story ? "story" : "plain");
    StartWith(10400, 4, 9, story);
    int s = -1;
    for (int frame = 0; frame < 4000 && GamePhase != 50; frame++) {
      RunTraceFrame(frame % 8 == 0 ? (unsigned)KeyJumpBit : 0u);
      if (s < 0) s = FindType(10400);
    }
    ASSERT_EQ(GamePhase, 50);
    // Won on the player's own life by the fight keys turned toward the boss:
    // the weapon get after 1060 frames (lowest life 6), or 902 in story mode
    // (lowest 10); the rapid keys win sooner but never meet its dash (5).
    std::vector<int> fight = FightToScene(s, 14, 20000, FightKeysTowards);
    EXPECT_EQ(CurrentScene, 14);
    EXPECT_EQ(BossDefeatedFlag[2], 1);
    EXPECT_TRUE(Contains(fight, 2));
    EXPECT_TRUE(Contains(fight, 5));
    EXPECT_TRUE(Contains(fight, 411));
    EXPECT_EQ(Contains(fight, 501), story);
    StopTraceStage();
  }
}

// The fight keys (not turned toward the boss) lose the dash boss's fight:
// the player's life runs out on frame 855 of the run
// (DISABLED_MeasureTheLostFights). The run is recorded to the victory pose
// twice and replays frame for frame; the pose is the one of timer 60.
TEST_F(BombDashBossTest, DashBossFightReplaysAndStrikesItsVictoryPose) {
  auto record = [this] {
    return boss_harness::RecordLostFight([this] { StartWith(10400, 4); }, FightKeys, 10400, 2000);
  };
  std::vector<TraceFrame> first = record();
  StopTraceStage();
  std::vector<TraceFrame> second = record();
  ASSERT_NO_FATAL_FAILURE(boss_harness::ExpectSameTrace(first, second));
  EXPECT_GT(first.back().RandomDraws, 10u);
  ASSERT_TRUE(boss_harness::StruckVictoryPose(10400));
  const EnemySlot &e = EnemyTable[FindType(10400)];
  EXPECT_EQ(e.Pose, 3);
  EXPECT_EQ(e.Frame, 0);
  EXPECT_EQ(e.SpeedX, 0);
}

// The figures the comments above give: the fight frames (from GamePhase
// 50) after which a still player's life has run out in the bomb boss's
// fight, with the boss's state then; the frame of the dash boss's run,
// counted from 0, on which the fight keys' life runs out.
const boss_harness::FigureTable BombDashFigures = {
    {"bomb boss, a still player", "died", {371, 7}},
    {"dash boss, the fight keys", "died", {855}},
};

TEST_F(BombDashBossTest, DISABLED_MeasureTheLostFights) {
  boss_harness::FigureTable measured;
  StartWith(10300, 3);
  ASSERT_TRUE(RunUntil([] { return GamePhase == 50; }, 1500));
  const EnemySlot &bomb = EnemyTable[FindType(10300)];
  boss_harness::FightEnd still = boss_harness::FightToDeath(boss_harness::NoButtons, 2000);
  measured.push_back({"bomb boss, a still player", still.Outcome(), {(double)still.Frames, (double)bomb.State}});
  StopTraceStage();
  int fall = -1;
  boss_harness::RecordLostFight([this] { StartWith(10400, 4); }, FightKeys, 10400, 2000, &fall);
  measured.push_back({"dash boss, the fight keys", fall >= 0 ? "died" : "alive", {(double)fall}});
  boss_harness::ExpectFigures(BombDashFigures, measured);
}

}  // namespace
