// The final machine met through the real main loop: the figure waits behind
// the curtain, (talks,) rises and whites the screen out while the curtain
// comes down; the first stage fights with its beam emitter, breaks once into
// the second stage with its arm and pieces, and the beaten second stage
// turns into the figure that says farewell, flies out and clears the stage
// (GamePhase 260). A recorded fight replays to the same per-frame trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/final_bosses.h"
#include "boss/stage_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/random.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "platform/system.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/ambience.h"
#include "stage/boss_event.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"
#include "support/sound_pan.h"
#include "frame/sound.h"
#include "tools/bmp_writer.h"

#include "boss_fight_harness.h"
#include "measuring_run.h"
#include "support/play_tables.h"

namespace {

using boss_harness::CountType;
using boss_harness::FindType;

int ViewX(const EnemySlot &e) { return (int)(e.X + Camera.X); }
int ViewY(const EnemySlot &e) { return e.Y + Camera.Y; }

// The talk fixtures plus the figure's talks before (16) and after (1160).
void WriteMachineFixtures() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt",
                   TalkScriptText() + "*イーリス3ボス前 あ @c @end\n*イーリス3戦闘後 い @c @end\n");
}

// The same with the curtain's picture in one colour.
const uint32_t CurtainColour = 0x3050f0;
void WriteMachineFixturesWithCurtain() {
  WriteMachineFixtures();
  WriteBmpFile("data/graphic/effect/carten.bmp", MakePicture(640, 400, CurtainColour));
}

class FinalMachineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    WhiteFlashC = 0;
    Darkness = 0;
    boss_harness::EndBossRoom();
  }
  // The figure in a walled one-view room of stage 16.
  void Start(int story) {
    ASSERT_NO_FATAL_FAILURE(boss_harness::StartBossRoom(12100, 16, story != 0, WriteMachineFixtures, 12));
    ASSERT_TRUE(RunUntil([] { return FindType(12100) >= 0 && EnemyTable[FindType(12100)].State != 0; }, 50, 0));
    figure = FindType(12100);
  }
  template <class F> bool RunUntil(F done, int limit, unsigned keys) {
    for (int i = 0; i < limit; i++) {
      if (done()) return true;
      if (PlayerRecord.Life <= 0) ADD_FAILURE() << "the player's life ran out";  // nothing tops it up
      RunTraceFrame(keys);
    }
    return done();
  }
  // Runs to the first stage's fight (GamePhase 50); its slot.
  int RunToFirstStageFight() {
    bool ok = RunUntil([] { return FindType(12110) >= 0 && EnemyTable[FindType(12110)].State == 1 && GamePhase == 50; },
                       3000, KeyJumpBit);
    EXPECT_TRUE(ok);
    return FindType(12110);
  }
  // Wears the first stage in `m` down to 0 with the player's shots: its
  // box ends above a standing player's shots, so the keys jump for 20
  // frames in every 44 to lift them into it.
  static bool WearDownFirstStage(int m) { return boss_harness::WearDownJumpingTo(m, 0, 3000, 44, 20); }
  // Runs to the second stage's fight (GamePhase 50); its slot.
  int RunToSecondStageFight() {
    int m = RunToFirstStageFight();
    if (m < 0) return -1;
    // Hit points by hand: wearing the first stage down by play (as
    // WearDownFirstStage does, from the fight's start) takes 381 frames and
    // leaves the player 16 of 28, and a player standing in the second
    // stage's fight dies on its frame 351 (from its GamePhase 50; measured by
    // DISABLED_MeasureTheLostFights); the watches that start here stand
    // through 400 frames and more of it.
    EnemyTable[m].HitPoints = 0;
    bool ok = RunUntil([] { return FindType(12120) >= 0 && EnemyTable[FindType(12120)].State == 1 && GamePhase == 50; },
                       3000, 0);
    EXPECT_TRUE(ok);
    return FindType(12120);
  }
  int figure = -1;
};


// ---- the figure, the curtain and the first stage's entrance (story mode off) --------------

TEST_F(FinalMachineTest, TheCurtainFallsAndTheFirstStageComesIn) {
  Start(0);
  const EnemySlot &f = EnemyTable[figure];
  EXPECT_EQ(f.State, 36);
  EXPECT_EQ(f.HitPoints, 28);
  EXPECT_EQ(f.DrawLayer, 14);
  EXPECT_EQ(GamePhase, 10);
  EXPECT_FLOAT_EQ(Darkness, 0.5f);
  ASSERT_TRUE(RunUntil([] { return FindType(12200) >= 0 && EnemyTable[FindType(12200)].State != 0; }, 5, 0));
  int curtain = FindType(12200);
  const EnemySlot &c = EnemyTable[curtain];
  EXPECT_EQ(c.Parent, figure);
  EXPECT_EQ(ViewX(c), 0);
  EXPECT_EQ(ViewY(c), 0);
  EXPECT_EQ(c.Width, 640);
  EXPECT_EQ(c.Height, 400);
  EXPECT_EQ(c.DrawLayer, 11);
  EXPECT_EQ(c.NoDespawn, 1);
  EXPECT_EQ(c.MovesInWorldStop, 1);

  std::vector<int> states{f.State};
  std::vector<int> curtainHeights;
  int curtainGoneAt = -1, machineAt = -1, frame = 0;
  for (; frame < 3000 && f.State != 13; frame++) {
    RunTraceFrame(0);
    if (f.State != states.back()) states.push_back(f.State);
    if (curtainGoneAt < 0 && (c.FreeFlag != 0 || c.TypeId != 12200)) curtainGoneAt = frame;
    else if (curtainGoneAt < 0 && c.State == 5 && (curtainHeights.empty() || curtainHeights.back() != c.Height))
      curtainHeights.push_back(c.Height);
    if (machineAt < 0 && FindType(12110) >= 0) {
      machineAt = frame;
      // The figure's one-frame state 22: centred at view (480, 224), hidden, the veil lifted.
      EXPECT_EQ(ViewX(f), 480 - 48);
      EXPECT_EQ(ViewY(f), 224 - 48);
      EXPECT_EQ(f.Hidden, 1);
      EXPECT_EQ(Darkness, 0.0f);
      EXPECT_FLOAT_EQ(WhiteFlashC, 1.0f);
    }
  }
  EXPECT_EQ(states, (std::vector<int>{36, 6, 400, 5, 1, 2, 22, 9, 13}));
  EXPECT_EQ(f.BossFlag, 0);
  EXPECT_EQ(WhiteFlashC, 0.0f);
  // The curtain shrinks 16 pixels every fourth frame and is gone once the white passes 0.5.
  ASSERT_GE(curtainHeights.size(), 2u);
  EXPECT_EQ(curtainHeights[0], 400);
  for (size_t i = 1; i < curtainHeights.size(); i++) EXPECT_EQ(curtainHeights[i - 1] - curtainHeights[i], 16);
  EXPECT_GE(curtainGoneAt, 0);
  EXPECT_LT(curtainGoneAt, machineAt);

  int m = FindType(12110);
  ASSERT_GE(m, 0);
  const EnemySlot &e = EnemyTable[m];
  EXPECT_EQ(e.Width, 352);
  EXPECT_EQ(e.Height, 404);
  EXPECT_EQ(e.DeathMode, 2);
  EXPECT_EQ(e.DrawLayer, 12);
  EXPECT_EQ(e.SpriteUnmirrored, 1);
  EXPECT_EQ(e.BoxesUnmirrored, 1);
  EXPECT_EQ(BossSlotIndex, m);
  EXPECT_EQ(FinalDeathFramesA, 0);
  // The first stage's intro: 80 frames from GamePhase 20, then the fight with the emitter at its middle.
  ASSERT_TRUE(RunUntil([&] { return e.State == 1; }, 400, 0));
  EXPECT_EQ(GamePhase, 30);
  int emitter = FindType(12111);
  ASSERT_GE(emitter, 0);
  EXPECT_EQ(EnemyTable[emitter].Parent, m);
  int m0x = e.X;
  ASSERT_TRUE(RunUntil([&] { return GamePhase == 50; }, 400, 0));
  EXPECT_EQ(e.X, m0x);  // held through the gauge fill
}

// ---- the first stage's draws, its break and the taunt (direct calls) ----------------------

class FinalMachineBlockTest : public FinalMachineTest {
 protected:
  void SetUp() override {
    ASSERT_GT(StartTraceStage(FlatStage(20), 16), 0);
  }
  static void Run(int slot) { UpdateFinalBosses(slot, 0, 0, 0); }
  int MakeFirstStage() {
    int s = SpawnEnemy(-1, 12110, 100, 0, 0, 5);
    Run(s);
    return s;
  }
};

TEST_F(FinalMachineBlockTest, TheFirstStageKeepsItsSecondVoiceDrawAndDrawsByItsCounter) {
  SeedRandom(11);
  int first = GetRandom(2), second = GetRandom(2);
  SeedRandom(11);
  uint32_t before = RandomDrawCount;
  int m = MakeFirstStage();
  EXPECT_EQ(RandomDrawCount - before, 2u);
  EXPECT_EQ(BossVoicePick, second);
  (void)first;
  EnemySlot &e = EnemyTable[m];
  EXPECT_EQ(e.State, 6);
  EXPECT_EQ(ViewX(e), 336);
  EXPECT_EQ(ViewY(e), -32);
  EXPECT_EQ(PlayerRecord.PlayerHold, 1);
  EXPECT_EQ(e.ReactionsA[0], 2000);  // only the second box can be hit
  e.State = 1;
  // An odd counter draws nothing; an even one draws the 100, and the 8 only under 10.
  for (int counter : {1, 2, 3, 4, 5, 6, 7, 8}) {
    e.SubCounter = counter;
    e.StateTimer = 1;
    SeedRandom(100 + counter);
    int r = GetRandom(100);
    SeedRandom(100 + counter);
    before = RandomDrawCount;
    Run(m);
    uint32_t expected = counter % 2 == 1 ? 0u : (r < 10 ? 2u : 1u);
    EXPECT_EQ(RandomDrawCount - before, expected) << counter;
    EXPECT_EQ(e.SubCounter, counter + 1);
  }
  // The bob: 0.125 down while the counter mod 160 is below 80, else up.
  e.SubCounter = 79;
  Run(m);
  EXPECT_EQ(e.SpeedY, 0.125);
  Run(m);
  EXPECT_EQ(e.SpeedY, -0.125);
}

TEST_F(FinalMachineBlockTest, TheFirstStageBreaksOnceIntoTheSecondInAnyStateButZeroEightAndTwentyTwo) {
  int m = MakeFirstStage();
  EnemySlot &e = EnemyTable[m];
  // State 8 (the player beaten) keeps it whole at 0 hit points.
  e.State = 8;
  // Hit points by hand (here and in the loop): a unit test of the block's
  // update on a slot spawned by hand in a plain stage; no fight runs, and
  // the states 8 and 6 are set by hand too.
  e.HitPoints = 0;
  Run(m);
  EXPECT_EQ(CountType(12120), 0);
  EXPECT_EQ(e.State, 8);
  for (int state : {6, 1}) {
    SCOPED_TRACE(state);
    for (int i = 0; i < EnemyTableSize; i++)
      if (EnemyTable[i].TypeId == 12120) FreeEnemy(i);
    e.State = state;
    e.HitPoints = 0;
    e.Hidden = 0;
    for (int i = 0; i < EffectTableSize; i++) EffectTable[i].FreeFlag = 1;
    SeedRandom(500 + state);
    int stoneDy = GetRandom(150), stoneDx = GetRandom(352 - 40 - 44);
    for (int i = 1; i < 10; i++) GetRandom(150), GetRandom(268);
    int smokeDy = GetRandom(220), smokeDx = GetRandom(100), smokeCount = 25 + GetRandom(50);
    SeedRandom(500 + state);
    int x0 = e.X, y0 = e.Y;
    uint32_t before = RandomDrawCount;
    Run(m);
    // Ten stones (150, then the box width) and ten smoke bursts (220, 100, 50).
    EXPECT_EQ(RandomDrawCount - before, 50u);
    EXPECT_EQ(EffectTable[0].Kind, 201);
    EXPECT_EQ(EffectTable[0].X, x0 + 40 + stoneDx);
    EXPECT_EQ(EffectTable[0].Y, y0 + 220 + stoneDy);
    EXPECT_EQ(EffectTable[10].Kind, 1);
    EXPECT_EQ(EffectTable[10].X, x0 + 50 + smokeDx);
    EXPECT_EQ(EffectTable[10].Y, y0 + 100 + smokeDy);
    EXPECT_EQ(EffectTable[10 + smokeCount - 1].Kind, 1);
    EXPECT_NE(EffectTable[10 + smokeCount].X == x0 + 50 + smokeDx && EffectTable[10 + smokeCount].Y == y0 + 100 + smokeDy,
              true);
    EXPECT_EQ(e.State, 22);
    EXPECT_EQ(e.Hidden, 1);
    EXPECT_EQ(e.Facing, 0);
    EXPECT_EQ(ViewX(e), 640);
    EXPECT_EQ(e.ReactionsA[0], -1000);
    EXPECT_EQ(e.ReactionsB[0], -1000);
    int second = e.HistoryY[0];
    ASSERT_TRUE(IsEnemyIndex(second));
    EXPECT_EQ(EnemyTable[second].TypeId, 12120);
    EXPECT_EQ(EnemyTable[second].Parent, m);
    // Broken, it never breaks again and draws nothing more.
    before = RandomDrawCount;
    for (int i = 0; i < 5; i++) Run(m);
    EXPECT_EQ(RandomDrawCount - before, 0u);
    EXPECT_EQ(CountType(12120), 1);
  }
}

TEST_F(FinalMachineBlockTest, BothStagesCountThePlayersDeathAndTauntAtEighty) {
  int m = MakeFirstStage();
  EnemySlot &e = EnemyTable[m];
  e.State = 1;
  e.SpeedX = 0.75;
  e.HitFlash = 7;
  // Life by hand: a unit test of the block's update on a slot spawned by
  // hand; no fight runs to wear the player down.
  PlayerRecord.Life = 0;
  Run(m);
  EXPECT_EQ(e.State, 8);
  EXPECT_EQ(e.SpeedX, 0);
  EXPECT_EQ(e.HitFlash, 0);
  EXPECT_EQ(FinalDeathFramesA, 1);
  for (int i = 2; i <= 79; i++) Run(m);
  e.SubCounter = 1;  // no sparkle draw on the taunt frame
  uint32_t before = RandomDrawCount;
  Run(m);
  EXPECT_EQ(FinalDeathFramesA, 80);
  EXPECT_EQ(RandomDrawCount - before, 1u);  // the taunt's 2
  EXPECT_EQ(e.VoiceMute, 1);

  int s = SpawnEnemy(-1, 12120, 100, 0, 0, 5);
  Run(s);
  EXPECT_EQ(FinalDeathFramesB, 0);
  EXPECT_EQ(EnemyTable[s].PinchReached, 1);
  for (int i = 1; i <= 80; i++) Run(s);
  EXPECT_EQ(FinalDeathFramesB, 80);
  EXPECT_EQ(EnemyTable[s].State, 8);
  EXPECT_EQ(EnemyTable[s].VoiceMute, 1);
}

// ---- the beam emitter ---------------------------------------------------------------------

TEST_F(FinalMachineBlockTest, TheEmitterHoldsItsRingsAndLevelsWithTheFirst) {
  int m = MakeFirstStage();
  EnemyTable[m].State = 1;
  int s = SpawnChildEnemy(m, 12111, 352 / 2 - 64, 404 / 2, 5);
  Run(s);
  EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.State, 3);
  EXPECT_EQ(e.HitPoints, 1);
  EXPECT_EQ(e.Hidden, 1);
  EXPECT_EQ(e.Width, 128);
  EXPECT_EQ(e.Height, 16);
  int a = e.HistoryX[0], b = e.HistoryX[1];
  ASSERT_TRUE(a >= 0 && a < EffectTableSize && b >= 0 && b < EffectTableSize);
  EXPECT_EQ(EffectTable[a].Kind, 44);
  EXPECT_EQ(EffectTable[a].Param, s);
  EXPECT_EQ(EffectTable[b].Param, -1 - s);
  EXPECT_EQ(EffectTable[a].X, e.X + 64);
  EffectTable[a].Y = e.Y - 100;
  EffectTable[a].Height = 40;
  std::vector<int> phases;
  for (int t = 0; t <= 200; t++) {
    Run(s);
    phases.push_back(e.LingerCounter);
  }
  EXPECT_EQ(phases[149], 0);
  EXPECT_EQ(phases[150], 5);
  EXPECT_EQ(phases[151], 1);
  EXPECT_EQ(e.State, 5);
  EXPECT_EQ(e.Y, EffectTable[a].Y + 20 - 8);
}

TEST_F(FinalMachineBlockTest, AFullEffectTableLeavesTheEmitterWithoutRingsAndItsY) {
  int m = MakeFirstStage();
  EnemyTable[m].State = 1;
  for (int i = 0; i < EffectTableSize; i++) EffectTable[i].FreeFlag = 0;
  int s = SpawnChildEnemy(m, 12111, 352 / 2 - 64, 404 / 2, 5);
  Run(s);
  EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.HistoryX[0], 1000);
  EXPECT_EQ(e.HistoryX[1], 1000);
  int y = e.Y;
  for (int t = 0; t <= 200; t++) Run(s);
  EXPECT_EQ(e.State, 5);
  EXPECT_EQ(e.Y, y);
  for (int i = 0; i < EffectTableSize; i++) EffectTable[i].FreeFlag = 1;
}

TEST_F(FinalMachineBlockTest, AMissingSecondStageMakesTheEmitterRemoveItself) {
  int m = MakeFirstStage();
  EnemySlot &e = EnemyTable[m];
  e.State = 1;
  int s = SpawnChildEnemy(m, 12111, 352 / 2 - 64, 404 / 2, 5);
  Run(s);
  EnemyTable[s].State = 5;
  // No free slot for the second stage: its slot is -1.
  std::vector<int> fillers;
  for (int i; (i = SpawnEnemy(-1, PlainType, 0, 0, 0, 5)) >= 0;) fillers.push_back(i);
  // Hit points by hand: a unit test of the block's update on a slot spawned
  // by hand, the enemy table filled by hand; no fight runs.
  e.HitPoints = 0;
  Run(m);
  EXPECT_EQ(e.State, 22);
  EXPECT_EQ(e.HistoryY[0], -1);
  Run(s);
  EXPECT_EQ(EnemyTable[s].HitPoints, 2);
  EXPECT_EQ(EnemyTable[s].HistoryY[0], -1);
  EXPECT_EQ(EnemyTable[s].FreeFlag, 2);
  for (int i : fillers) FreeEnemy(i);
}

TEST_F(FinalMachineTest, TheEmitterFiresBoltsAndABoltWithoutItsRingEndsUnhurt) {
  Start(0);
  int m = RunToFirstStageFight();
  ASSERT_GE(m, 0);
  int s = FindType(12111);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  std::vector<int> phases{e.LingerCounter};
  auto watch = [&] {
    if (e.LingerCounter != phases.back()) phases.push_back(e.LingerCounter);
  };
  // Stage 1: 200 frames of following, 40 of aiming, then a bolt every 8 frames below 60.
  ASSERT_TRUE(RunUntil([&] {
    watch();
    return CountLiveEnemyShots(2100) > 0;
  }, 1000, 0));
  EXPECT_EQ(e.State, 1);
  ASSERT_TRUE(RunUntil([&] {
    watch();
    return e.State == 5;
  }, 200, 0));
  // 0 at the set-up, 5 and 1 at 150 and 151, 11 and 1 at the aim, 10 and 1 at the last bolts.
  EXPECT_EQ(phases, (std::vector<int>{0, 5, 1, 11, 1, 10, 1}));
  // A ring slot of 1000 (none was free) is no effect: the bolts end in their set-up.
  EnemyTable[s].HistoryX[0] = 1000;
  int fired = 0;
  ASSERT_TRUE(RunUntil([&] {
    fired += CountLiveEnemyShots(2100);
    return e.State == 1 && e.StateTimer > 60;
  }, 1000, 0));
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(EnemyTable[s].HistoryX[0], 1000);
}

TEST_F(FinalMachineTest, BothStagesTurnEvery150FramesAndFireTheirFlames) {
  Start(0);
  int m = RunToFirstStageFight();
  ASSERT_GE(m, 0);
  const EnemySlot &e = EnemyTable[m];
  // The first stage: the fight timer counts first; a flip at each multiple of 150, a flame at each of 60.
  std::vector<int> flips, flames;
  int facing = e.Facing, shots = CountLiveEnemyShots(2110);
  for (int i = 0; i < 320; i++) {
    RunTraceFrame(0);
    if (e.Facing != facing) flips.push_back(e.StateTimer);
    if (CountLiveEnemyShots(2110) > shots) flames.push_back(e.StateTimer);
    facing = e.Facing;
    shots = CountLiveEnemyShots(2110);
  }
  EXPECT_EQ(std::vector<int>(flips.begin(), flips.begin() + 2), (std::vector<int>{150, 300}));
  ASSERT_GE(flames.size(), 4u);
  for (int t : flames) EXPECT_EQ(t % 60, 0) << t;
  EXPECT_DOUBLE_EQ(std::abs(e.SpeedX), 0.75);

  // The second stage walks right until it passes view x 336, turns left, then turns every 150 frames.
  // Hit points by hand: the player stands through the 320 frames above
  // (28 -> 20), and wearing the first stage down by play from there takes
  // 478 frames and leaves 8, which a player standing in the second stage's
  // fight loses on its frame 151: it first turns on its frame 76, so the
  // death comes on the 75th of the 310 watched below, before its first timed
  // turn (measured by DISABLED_MeasureTheLostFights).
  EnemyTable[m].HitPoints = 0;
  ASSERT_TRUE(RunUntil([] { return FindType(12120) >= 0 && EnemyTable[FindType(12120)].State == 1 && GamePhase == 50; },
                       3000, 0));
  const EnemySlot &s = EnemyTable[FindType(12120)];
  int turnedAt = -1, frame = 0;
  for (; frame < 400 && turnedAt < 0; frame++) {
    if (s.HistoryIndex == 0) {
      EXPECT_EQ(s.Facing, 1);
      EXPECT_LE(ViewX(s), 337);
    }
    RunTraceFrame(0);
    if (s.HistoryIndex == 1) turnedAt = frame;
  }
  ASSERT_GE(turnedAt, 0);
  EXPECT_EQ(s.Facing, 0);
  EXPECT_EQ(s.SpeedX, -1);
  std::vector<int> turns;
  facing = s.Facing;
  flames.clear();
  shots = CountLiveEnemyShots(2111);
  for (int i = 0; i < 310; i++) {
    RunTraceFrame(0);
    if (s.Facing != facing) turns.push_back(s.SubCounter);
    if (CountLiveEnemyShots(2111) > shots) flames.push_back(s.StateTimer);
    facing = s.Facing;
    shots = CountLiveEnemyShots(2111);
  }
  EXPECT_EQ(turns, (std::vector<int>{150, 300}));
  ASSERT_GE(flames.size(), 4u);
  // A volley reads the timer 0, 50, ... before it counts: after its frame the timer reads 1, 51, ...
  for (int t : flames) EXPECT_EQ(t % 50, 1) << t;
}

TEST_F(FinalMachineTest, TheSecondStageFiresItsFirstVolleyInItsFirstFightFrameAndEveryFiftiethAfter) {
  // The room of Start(0), with "s003.wav" beside the game for its common sounds.
  ASSERT_NO_FATAL_FAILURE(boss_harness::StartBossRoomWithFixtures(12100, 16, false, [] {
    WriteMachineFixtures();
    WriteSoundFixture("s003.wav");
  }));
  ASSERT_NE(SoundS003, -1);
  int m = RunToFirstStageFight();
  ASSERT_GE(m, 0);
  ASSERT_TRUE(WearDownFirstStage(m));
  ASSERT_TRUE(RunUntil([] { return FindType(12120) >= 0 && EnemyTable[FindType(12120)].State == 1; }, 3000, 0));
  const EnemySlot &s = EnemyTable[FindType(12120)];
  ASSERT_EQ(s.StateTimer, 0);
  // The fight's running frames (each counts the timer once; the intro's
  // phases hold it) 1, 51, 101 and 151 read the timer 0, 50, 100 and 150: a
  // runner and "s003.wav", centred, in each and in no other.
  std::vector<int> fired, frameOf(1, 0);
  int shots = CountLiveEnemyShots(2111);
  std::vector<HeardPlay> heard = RecordPlays(&SoundS003, 400, [&](int frame) {
    int t = s.StateTimer;
    RunTraceFrame(0);
    ASSERT_EQ(s.State, 1) << frame;
    ASSERT_TRUE(s.StateTimer == t || s.StateTimer == t + 1) << frame;
    frameOf.push_back(s.StateTimer);
    int now = CountLiveEnemyShots(2111);
    if (now > shots) fired.push_back(s.StateTimer);
    shots = now;
  });
  ASSERT_GE(frameOf.back(), 160);
  ASSERT_GE(fired.size(), 4u);
  ASSERT_GE(heard.size(), 4u);
  EXPECT_EQ(std::vector<int>(fired.begin(), fired.begin() + 4), (std::vector<int>{1, 51, 101, 151}));
  std::vector<HeardPlay> running;
  for (HeardPlay p : heard) running.push_back({frameOf[p.Frame], p.Pan});
  EXPECT_EQ(std::vector<HeardPlay>(running.begin(), running.begin() + 4),
            (std::vector<HeardPlay>{{1, 0}, {51, 0}, {101, 0}, {151, 0}}));
  EXPECT_EQ(running.size(), fired.size());
}

TEST_F(FinalMachineBlockTest, TheFamilyRunsOnlyItsOwnTypes) {
  // A type inside the family's ranges without a block is left alone.
  for (int type : {12112, 12125, 12180, 12505}) {
    int s = SpawnEnemy(-1, type, 100, 0, 0, 5);
    EXPECT_EQ(UpdateFinalBosses(s, 0, 0, 0), 0) << type;
    EXPECT_EQ(EnemyTable[s].State, 0) << type;
    EXPECT_EQ(EnemyTable[s].FreeFlag, 0) << type;
    FreeEnemy(s);
  }
  for (int type : {12100, 12200, 12110, 12120, 12130, 12140, 12150, 12160, 12170}) {
    int s = SpawnEnemy(-1, type, 100, 0, 0, 5);
    EXPECT_EQ(UpdateFinalBosses(s, 0, 0, 0), 0) << type;
    EXPECT_NE(EnemyTable[s].State, 0) << type;
  }
}

// ---- the second stage's arm and pieces ---------------------------------------------------

TEST_F(FinalMachineTest, TheArmShootsOutOnlyOnADeflectedShotAndComesHome) {
  Start(0);
  int m = RunToSecondStageFight();
  ASSERT_GE(m, 0);
  int a = FindType(12130);
  ASSERT_GE(a, 0);
  const EnemySlot &arm = EnemyTable[a];
  const EnemySlot &e = EnemyTable[m];
  EXPECT_EQ(arm.State, 1);
  EXPECT_EQ(arm.Parent, m);
  EXPECT_EQ(arm.NoContactDamage, 1);
  // It keeps to its home at the machine's lower right (it runs before the machine moves).
  EXPECT_LE(std::abs(arm.X - (e.X + 352 - 128 - 32)), 1);
  // Riding: one pixel a frame on odd frames, down to view 416, up to view 336.
  int low = 1000, high = -1000;
  ASSERT_TRUE(RunUntil([&] {
    low = std::min(low, ViewY(arm));
    high = std::max(high, ViewY(arm) + arm.Height);
    return false;
  }, 300, 0) == false);
  EXPECT_EQ(high, 417);
  EXPECT_EQ(low, 335);
  // A shot at the arm is deflected: no damage, and it shoots out leftwards.
  ClearPlayerShots();
  MakePlayerShot(0, 0, arm.X + 40, arm.Y + 20, 4, 0, 0);
  ASSERT_TRUE(RunUntil([&] { return arm.State == 2; }, 3, 0));
  EXPECT_EQ(arm.HitPoints, 1000);
  EXPECT_EQ(arm.SpeedX, -8);
  EXPECT_EQ(arm.NoContactDamage, 0);
  ASSERT_TRUE(RunUntil([&] { return arm.State == 5; }, 200, 0));
  EXPECT_EQ(arm.PreciseX + Camera.X, 0);  // at the view's left edge exactly
  EXPECT_EQ(ViewX(arm), 0);
  EXPECT_EQ(arm.Frame, 2);
  EXPECT_EQ(arm.Facing, 1);
  EXPECT_EQ(arm.NoContactDamage, 1);
  ASSERT_TRUE(RunUntil([&] { return arm.State == 1; }, 400, 0));
  EXPECT_EQ(arm.HitPoints, 1000);
  EXPECT_EQ(arm.Frame, 0);
  EXPECT_EQ(arm.Facing, 0);
}

TEST_F(FinalMachineTest, TheArmRidesDownOnTheFramesWhoseTimerReadsOdd) {
  Start(0);
  int m = RunToFirstStageFight();
  ASSERT_GE(m, 0);
  ASSERT_TRUE(WearDownFirstStage(m));
  ASSERT_TRUE(RunUntil([] { return FindType(12130) >= 0 && EnemyTable[FindType(12130)].State == 1; }, 3000, 0));
  const EnemySlot &arm = EnemyTable[FindType(12130)];
  ASSERT_EQ(arm.StateTimer, 0);
  ASSERT_EQ(arm.SubCounter, 0);
  // Its first 40 ride frames read the timer 0 to 39: one pixel down on 1, 3, ..., 39.
  int y0 = arm.Y;
  std::vector<int> moves;
  for (int frame = 1; frame <= 40; frame++) {
    int t = arm.StateTimer, y = arm.Y;
    RunTraceFrame(0);
    ASSERT_EQ(arm.State, 1);
    ASSERT_EQ(arm.SubCounter, 0) << frame;
    ASSERT_EQ(arm.StateTimer, t + 1);
    if (arm.Y != y) moves.push_back(t);
    ASSERT_EQ(arm.Y - y, t % 2) << "timer " << t;
  }
  EXPECT_EQ(arm.Y - y0, 20);
  EXPECT_EQ(moves.size(), 20u);
  EXPECT_EQ(moves.front(), 1);
  EXPECT_EQ(moves.back(), 39);
}

TEST_F(FinalMachineTest, ThePiecesRideTheSecondStageAndAnimate) {
  Start(0);
  int m = RunToSecondStageFight();
  ASSERT_GE(m, 0);
  const EnemySlot &e = EnemyTable[m];
  struct Expect {
    int type, dx, dy, layer;
  };
  for (Expect x : {Expect{12140, 28, 90, 13}, Expect{12150, 19, 75, 14}, Expect{12160, 182, 0, 12},
                   Expect{12170, 13, 166, 14}}) {
    int p = FindType(x.type);
    ASSERT_GE(p, 0) << x.type;
    const EnemySlot &piece = EnemyTable[p];
    EXPECT_EQ(piece.X, e.X + x.dx) << x.type;
    EXPECT_EQ(piece.Y, e.Y + x.dy) << x.type;
    EXPECT_EQ(piece.DrawLayer, x.layer) << x.type;
    EXPECT_EQ(piece.Hidden, e.Hidden) << x.type;
    EXPECT_EQ(piece.HitFlash, e.HitFlash > 1 ? e.HitFlash : e.HitFlash - 1) << x.type;
    EXPECT_EQ(piece.NoDespawn, 1);
    EXPECT_EQ(piece.MovesInWorldStop, 1);
  }
  const EnemySlot &grown = EnemyTable[FindType(12150)];
  EXPECT_EQ(grown.State, 1);  // grown 96 high on its 145th frame after its set-up
  EXPECT_EQ(grown.Height, 96);
  EXPECT_EQ(grown.ExtraOffsetY, -1);
  // The light's frame: up by one every third frame from 60 to 80 of 200, down from 138 to 158.
  const EnemySlot &light = EnemyTable[FindType(12160)];
  const EnemySlot &face = EnemyTable[FindType(12140)];
  int checked = 0;
  ASSERT_FALSE(RunUntil([&] {
    int t = light.StateTimer % 200;  // counted after the frame's step
    if (t == 60) {
      EXPECT_EQ(light.Frame, 0);
    }
    if (t == 100) {
      EXPECT_EQ(light.Frame, 7);
    }
    if (t == 137) {
      EXPECT_EQ(light.Frame, 7);
    }
    if (t == 159) {
      EXPECT_EQ(light.Frame, 0);
    }
    int f = face.StateTimer - 1;  // the timer of the frame's step
    EXPECT_EQ(face.Frame, f % 150 > 140 ? 1 : 0) << f;
    checked++;
    return false;
  }, 400, 0));
  EXPECT_EQ(checked, 401);
}

// The second stage's growing piece (12150): set up 0 high in state 6; "after
// 50 frames it grows" one pixel a frame: 0 high through its 49th frame, 1 on
// its 50th, 96 on its 145th, when it takes state 1 with ExtraOffsetY 95 - 96.
TEST_F(FinalMachineTest, TheGrowingPieceStartsOnItsFiftiethFrameAndIsGrownOnIts145th) {
  Start(0);
  int m = RunToFirstStageFight();
  ASSERT_GE(m, 0);
  ASSERT_TRUE(WearDownFirstStage(m));
  ASSERT_TRUE(RunUntil([] { return FindType(12150) >= 0 && EnemyTable[FindType(12150)].State == 6; }, 3000, 0));
  const EnemySlot &piece = EnemyTable[FindType(12150)];
  ASSERT_EQ(piece.StateTimer, 0);
  ASSERT_EQ(piece.Height, 0);
  for (int k = 1; k <= 144; k++) {
    RunTraceFrame(0);
    ASSERT_EQ(piece.State, 6) << k;
    ASSERT_EQ(piece.Height, k < 50 ? 0 : k - 49) << k;
  }
  RunTraceFrame(0);  // the 145th frame
  EXPECT_EQ(piece.Height, 96);
  EXPECT_EQ(piece.State, 1);
  EXPECT_EQ(piece.ExtraOffsetY, -1);
}

TEST_F(FinalMachineTest, TheCurtainCoversTheViewUntilItFalls) {
  ASSERT_NO_FATAL_FAILURE(boss_harness::StartBossRoom(12100, 16, true, WriteMachineFixturesWithCurtain, 12));
  ASSERT_TRUE(RunUntil([] { return FindType(12200) >= 0 && EnemyTable[FindType(12200)].State == 1; }, 50, 0));
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(320, 100), CurtainColour);
  EXPECT_EQ(BackBufferPixel(8, 390), CurtainColour);
  int curtain = FindType(12200);
  ASSERT_TRUE(RunUntil([&] { return EnemyTable[curtain].State == 5 && EnemyTable[curtain].Height <= 200; }, 3000,
                       KeyJumpBit));
  // Coming down in strips from the bottom: the upper part still shows, the lower is gone.
  RunTraceFrame(0);
  int h = EnemyTable[curtain].Height;
  EXPECT_EQ(BackBufferPixel(600, 10), CurtainColour);
  EXPECT_NE(BackBufferPixel(600, h + 40), CurtainColour);
  ASSERT_TRUE(RunUntil([&] { return EnemyTable[curtain].TypeId != 12200 || EnemyTable[curtain].FreeFlag != 0; }, 400, 0));
  RunTraceFrame(0);
  EXPECT_NE(BackBufferPixel(600, 10), CurtainColour);
}

TEST_F(FinalMachineTest, RecordedFightReplaysFrameForFrame) {
  // The first stage worn down and broken by play, the second stage's fight
  // until the player's life runs out in it.
  auto record = [this](bool *broke, bool *lost) {
    Start(0);
    std::vector<TraceFrame> trace;
    for (int i = 0; i < 1600; i++) {
      int second = FindType(12120), first = FindType(12110);
      int target = second >= 0 ? second : first >= 0 ? first : figure;
      *broke = *broke || second >= 0;
      *lost = *lost || PlayerRecord.Life <= 0;
      trace.push_back(RunTraceFrame(boss_harness::JumpingFightKeysTowards(target, i, 44, 20)));
    }
    StopTraceStage();
    boss_harness::RebaseDrawCounts(trace);
    return trace;
  };
  bool broke = false, lost = false;
  std::vector<TraceFrame> first = record(&broke, &lost);
  EXPECT_TRUE(broke);
  EXPECT_TRUE(lost);
  std::vector<TraceFrame> second = record(&broke, &lost);
  ASSERT_NO_FATAL_FAILURE(boss_harness::ExpectSameTrace(first, second));
  EXPECT_GT(first.back().RandomDraws, 100u);
}

// ---- the whole fight to the stage clear, story mode off and on ---------------------------

class FinalMachineFightTest : public FinalMachineTest, public ::testing::WithParamInterface<int> {};

TEST_P(FinalMachineFightTest, FightsThroughBothStagesToTheStageClear) {
  int story = GetParam();
  Start(story);
  bool talk16 = false, talk1160 = false;
  auto watchTalks = [&] {
    if (GetPendingTalk() == 16) talk16 = true;
    if (GetPendingTalk() == 1160) talk1160 = true;
  };
  ASSERT_TRUE(RunUntil([&] {
    watchTalks();
    return FindType(12110) >= 0 && EnemyTable[FindType(12110)].State == 1 && GamePhase == 50;
  }, 3000, KeyJumpBit));
  EXPECT_EQ(talk16, story == 1);
  int m = FindType(12110);
  int emitter = FindType(12111);
  ASSERT_GE(emitter, 0);
  ASSERT_TRUE(WearDownFirstStage(m));
  ASSERT_TRUE(RunUntil([] { return FindType(12120) >= 0; }, 5, 0));
  int s = FindType(12120);
  ASSERT_GE(s, 0) << "the first stage never broke";
  EXPECT_EQ(EnemyTable[m].HistoryY[0], s);
  const EnemySlot &e = EnemyTable[s];
  // Its first intro frame aims its top at view y 30 in 79 frames.
  ASSERT_TRUE(RunUntil([&] { return e.State == 6 && e.StateTimer == 1; }, 400, 0));
  int startY = ViewY(e) == -32 ? -32 : ViewY(e);
  double v = e.SpeedY;
  EXPECT_GT(v, 0);
  double y = e.PreciseY - v;  // before this frame's step
  EXPECT_DOUBLE_EQ(v, (30 - (int)(y + Camera.Y)) / 79.0);
  (void)startY;
  for (int i = 0; i < 79; i++) y += v;
  ASSERT_TRUE(RunUntil([&] { return e.State == 1; }, 400, 0));
  EXPECT_EQ(e.Y, (int)y);
  EXPECT_NEAR(e.PreciseY + Camera.Y, 30, 1e-9);
  int arm = FindType(12130);
  ASSERT_GE(arm, 0);
  EXPECT_EQ(EnemyTable[arm].SolidBlock, 1);
  EXPECT_EQ(EnemyTable[arm].HitPoints, 1000);
  for (int type : {12140, 12150, 12160, 12170}) EXPECT_EQ(CountType(type), 1) << type;
  // The emitter turned second-stage: 160 wide.
  EXPECT_EQ(EnemyTable[emitter].HitPoints, 2);
  EXPECT_EQ(EnemyTable[emitter].Width, 160);

  ASSERT_TRUE(RunUntil([] { return GamePhase == 50; }, 400, 0));
  // Hit points by hand: the second stage outlasts the player. Fought from
  // here on the life the first stage's wear-down leaves (16 of 28), every
  // script of the harness dies with it far from beaten, in either story
  // mode: jumping 20 frames in 44 on frame 399 with it at 18, 6 in 16 on 398
  // at 27, the fight keys (turned or not) on 351 at 27, the rapid keys on
  // 353 at 28, firing where the player stands on 379 at 28, standing still
  // on 351 at 28 (measured by DISABLED_MeasureTheLostFights). It is set
  // three hits from the end.
  EnemyTable[s].HitPoints = 3;
  std::vector<int> states{e.State};
  bool figureSeen = false;
  for (int frame = 0; frame < 6000 && GamePhase != 260; frame++) {
    watchTalks();
    RunTraceFrame(e.State >= 9 ? (frame % 8 == 0 ? (unsigned)KeyJumpBit : 0u)
                               : boss_harness::JumpingFightKeysTowards(s, frame, 44, 20));
    if (e.State != states.back()) {
      states.push_back(e.State);
      if (e.State == 13) {
        figureSeen = true;
        EXPECT_EQ(ViewX(e), 424);
        EXPECT_EQ(ViewY(e), 200);
        EXPECT_EQ((int)(PlayerRecord.X + Camera.X), 120);
        EXPECT_EQ(PlayerRecord.Facing, 1);
        EXPECT_EQ(GamePhase, 20);
        EXPECT_EQ(e.Width, 96);
      }
    }
  }
  EXPECT_TRUE(figureSeen);
  EXPECT_EQ(GamePhase, 260);
  EXPECT_EQ(PlayerRecord.PlayState, 4);
  EXPECT_EQ(e.State, 305);
  EXPECT_EQ(e.Hidden, 1);
  EXPECT_EQ(PlayerRecord.BossEventActive, 0);
  EXPECT_EQ(talk1160, story == 1);
  std::vector<int> tail(states.end() - 4, states.end());
  EXPECT_EQ(tail, (std::vector<int>{14, 15, 16, 305}));
  EXPECT_EQ(CountType(12111), 0);
  EXPECT_EQ(CountType(12130), 0);
  for (int type : {12140, 12150, 12160, 12170}) EXPECT_EQ(CountType(type), 0) << type;
  EXPECT_EQ(CountType(12120), 1);
}

INSTANTIATE_TEST_SUITE_P(StoryOffAndOn, FinalMachineFightTest, ::testing::Values(0, 1));

// ---- measured lives ---------------------------------------------------------------------------

// The first stage worn down by play as WearDownFirstStage wears it (jumping
// 20 frames in 44, turned toward it), then standing to the second stage's
// fight (GamePhase 50). Gives the wear-down's frames and the life it leaves;
// returns the second stage's slot (-1 if the player died or it never came).
int MeasureToSecondStage(int m, std::vector<double> *figures) {
  boss_harness::FightEnd wear = boss_harness::FightOnOwnLife(
      [m](int frame) { return boss_harness::JumpingFightKeysTowards(m, frame, 44, 20); },
      [m] { return EnemyTable[m].HitPoints <= 0; }, 3000);
  figures->insert(figures->end(), {(double)wear.Frames, (double)PlayerRecord.Life});
  auto secondStageFight = [] {
    int s = FindType(12120);
    return s >= 0 && EnemyTable[s].State == 1 && GamePhase == 50;
  };
  boss_harness::FightOnOwnLife(boss_harness::NoButtons, secondStageFight, 3000);
  return secondStageFight() && PlayerRecord.Life > 0 ? FindType(12120) : -1;
}

// The lives behind the holds above, with nothing topping the life up, story
// mode off and on, per script of the harness and standing still: the frames
// the first stage's wear-down takes from its fight's start and the life it
// leaves, then the frame of the death in the second stage's fight, counted
// from 0 at its GamePhase 50, and the second stage's hit points then. Last,
// the run of BothStagesTurnEvery150FramesAndFireTheirFlames: the life after
// 320 frames standing in the first stage's fight, the wear-down's frames
// from there and the life it leaves, and in the second stage's fight,
// standing (frames counted from 0), its first turn and the death.
const boss_harness::FigureTable MachineFigures = {
    {"story off: fight keys", "died", {381, 16, 351, 27}},
    {"story off: fight keys turned", "died", {381, 16, 351, 27}},
    {"story off: rapid keys", "died", {381, 16, 353, 28}},
    {"story off: firing where the player stands", "died", {381, 16, 379, 28}},
    {"story off: jumping 20 in 44", "died", {381, 16, 399, 18}},
    {"story off: jumping 6 in 16", "died", {381, 16, 398, 27}},
    {"story off: standing still", "died", {381, 16, 351, 28}},
    {"story on: fight keys", "died", {381, 16, 351, 27}},
    {"story on: fight keys turned", "died", {381, 16, 351, 27}},
    {"story on: rapid keys", "died", {381, 16, 353, 28}},
    {"story on: firing where the player stands", "died", {381, 16, 379, 28}},
    {"story on: jumping 20 in 44", "died", {381, 16, 399, 18}},
    {"story on: jumping 6 in 16", "died", {381, 16, 398, 27}},
    {"story on: standing still", "died", {381, 16, 351, 28}},
    {"the turning test's run", "died", {20, 478, 8, 76, 151}},
};

TEST_F(FinalMachineTest, DISABLED_MeasureTheLostFights) {
  boss_harness::FigureTable measured;
  for (int story : {0, 1}) {
    for (const boss_harness::NamedScript &script : boss_harness::MeasuredScripts()) {
      Start(story);
      int m = RunToFirstStageFight();
      ASSERT_GE(m, 0);
      std::vector<double> figures;
      int s = MeasureToSecondStage(m, &figures);
      ASSERT_GE(s, 0);
      const EnemySlot &e = EnemyTable[s];
      boss_harness::FightEnd end = boss_harness::FightOnOwnLife([&](int frame) { return script.Keys(s, frame); },
                                                                [&] { return e.HitPoints <= 0; }, 6000);
      figures.insert(figures.end(), {(double)end.LastFrame(), (double)e.HitPoints});
      measured.push_back({std::string(story ? "story on: " : "story off: ") + script.Name,
                          e.HitPoints > 0 ? end.Outcome() : "beat it", figures});
      boss_harness::EndBossRoom();
    }
  }
  Start(0);
  int m = RunToFirstStageFight();
  ASSERT_GE(m, 0);
  for (int i = 0; i < 320; i++) RunTraceFrame(0);
  std::vector<double> figures{(double)PlayerRecord.Life};
  int s = MeasureToSecondStage(m, &figures);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  int turnedAt = -1;
  boss_harness::FightEnd end = boss_harness::FightToDeath(boss_harness::NoButtons, 1000, [&](int frame) {
    if (turnedAt < 0 && e.HistoryIndex == 1) turnedAt = frame;
  });
  figures.insert(figures.end(), {(double)turnedAt, (double)end.LastFrame()});
  measured.push_back({"the turning test's run", end.Outcome(), figures});
  boss_harness::ExpectFigures(MachineFigures, measured);
}

}  // namespace
