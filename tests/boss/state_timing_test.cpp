// Boss state timers met through the real main loop. A state that lasts N
// frames runs its steps N times, its timer reading 0 to N - 1, and hands
// over at the end of its N-th frame; a state entered by the fight check
// before the state switch counts the frame it is entered in. The scythe's
// ghost, the dash boss's wind-up, the sword boss's choice after a back-step,
// the victory pose after the player's death, the defeats outside story mode
// and the lift's crawlers, each worked by hand from its rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/fortress_bosses.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "platform/system.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/boss_event.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_globals.h"
#include "support/headless.h"
#include "support/trace.h"
#include "tools/sound_fixtures.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "boss_fight_harness.h"
#include "support/play_tables.h"

namespace state_timing_test {
namespace {

using namespace boss_harness;

// Three seconds of sound: still playing when a check looks at it.
void WriteLongWav(const std::string &path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(WriteWavFixture(path, 22050, 1, 16, MakeLevelSamples(3 * 22050, 0.1f)));
}

// The talks, "dead.wav", and the victory voices of the bomb boss (set 003,
// entries 4 and 5) and of the warp rematch (set 002 files 14 to 16, its
// entries 3 to 5); no other voice of those sets exists, so a playing voice
// group is a victory voice.
void WriteTimingFixtures() {
  WriteTalkFixtures();
  WriteLongWav("data/sound/dead.wav");
  for (const char *name : {"003_05", "003_06", "002_14", "002_15", "002_16"})
    WriteLongWav(std::string("data/voice/") + name + ".wav");
}

// Counts the shots of a kind that appear in a slot between two looks.
struct ShotSpawns {
  std::vector<bool> Live = std::vector<bool>(EnemyShotTableSize, false);
  int Kind;
  explicit ShotSpawns(int kind) : Kind(kind) { New(); }
  int New() {
    int n = 0;
    for (int i = 0; i < EnemyShotTableSize; i++) {
      bool now = EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == Kind;
      n += now && !Live[i];
      Live[i] = now;
    }
    return n;
  }
};

std::pair<int, int> StateAndTimer(const EnemySlot &e) { return {e.State, e.StateTimer}; }

class StateTimingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    BossRushRoom = 0;
    LoadBossAssets(-1, 0);  // the sets freed while the game still runs: no voice entry outlives the test
    EndBossRoom();
  }
  // One frame the player lives through (the test fails on the frame its
  // life runs out).
  static void AliveFrame(unsigned keys = 0) {
    RunTraceFrame(keys);
    if (P.Life <= 0) ADD_FAILURE() << "the player's life ran out";
  }
};

// State 4: 120 frames (timer 0..119); a ghost with its GetRandom(160) on
// every 8th of them (0, 8, ..., 112): 15. The ghost at timer 120 of a
// 121-frame state is gone.
TEST_F(StateTimingTest, TheScythesGhostLasts120FramesWithFifteenGhosts) {
  StageDescription stage = FlatStage(20);
  stage.ObjectCells = {{6, 12, 11200}};
  SetTraceFixtureWriter(WriteTalkFixtures);
  ASSERT_GT(StartTraceStage(stage, 1), 0);
  ASSERT_TRUE(RunUntilAlive([] { return FindType(11200) >= 0 && EnemyTable[FindType(11200)].State == 1; }, 3000));
  EnemySlot &e = EnemyTable[FindType(11200)];
  // The player backs off to the left and, firing to the right from there,
  // wears it to its pinch: the figure drops in.
  for (int frame = 0; frame < 60; frame++) RunTraceFrame(KeyLeftBit);
  RunTraceFrame(KeyRightBit);
  ASSERT_TRUE(WearDownStandingTo(FindType(11200), 14, 3000));
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 22; }, 800));
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 4; }, 3000));
  ASSERT_EQ(e.StateTimer, 0);
  ShotSpawns ghosts(1222), spin(1240), rise(1245);
  int frames = 0, ghostCount = 0, spins = 0, rises = 0;
  while (e.State == 4 && frames < 200) {
    int t = e.StateTimer;
    uint32_t draws = RandomDrawCount;
    AliveFrame();
    frames++;
    int g = ghosts.New();
    ghostCount += g;
    EXPECT_EQ(g, t % 8 == 0 ? 1 : 0) << t;
    if (t % 8 == 0) { EXPECT_GE(RandomDrawCount - draws, 1u) << t; }
    spins += spin.New();
    rises += rise.New();
  }
  EXPECT_EQ(frames, 120);
  EXPECT_EQ(ghostCount, 15);
  EXPECT_EQ(spins, 1);  // at timer 12
  EXPECT_EQ(rises, 1);  // at timer 18
  EXPECT_EQ(StateAndTimer(e), std::make_pair(18, 0));
  AliveFrame();
  EXPECT_EQ(ghosts.New(), 0);  // state 18's first frame fires no ghost
}

// State 1 lasts 20 frames (the shot at its 10th, timer 9; the last picture
// at timer 19 is frame (19 / 5) mod 4 = 3), so state 2 at timer 20 finds
// frame 3 and shows pose 4 frame 4, and pose 3 frame 4 at timer 24.
TEST_F(StateTimingTest, TheDashBossWindsUpFor20FramesAndItsVolleyPoseShowsAtTimer20) {
  StartBossRoom(10400, 4, false, nullptr);
  int s = WaitForBossFight(10400);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  bool volley = false;
  for (int round = 0; round < 6 && !volley; round++) {
    ASSERT_TRUE(RunUntilAlive([&] { return e.State == 1; }, 1500));
    ShotSpawns shot(440);
    int frames = 0;
    while (e.State == 1 && frames < 60) {
      int t = e.StateTimer;
      AliveFrame();
      frames++;
      EXPECT_EQ(shot.New(), t == 9 ? 1 : 0) << t;
      if (e.State == 1) { EXPECT_EQ(e.Frame, (t / 5) % 4) << t; }
    }
    EXPECT_EQ(frames, 20);
    volley = e.State == 2;  // the player stood on the boss's floor
  }
  ASSERT_TRUE(volley);
  ASSERT_TRUE(RunUntilAlive([&] { return e.StateTimer == 20; }, 30));
  EXPECT_EQ(e.Frame, 3);
  AliveFrame();
  EXPECT_EQ(StateAndTimer(e), std::make_pair(2, 21));
  EXPECT_EQ(e.Pose, 4);
  EXPECT_EQ(e.Frame, 4);
  ASSERT_TRUE(RunUntilAlive([&] { return e.StateTimer == 25; }, 10));
  EXPECT_EQ(e.Pose, 3);
  EXPECT_EQ(e.Frame, 4);
}

// The stand counts its own timer first: a back-step of one or two steps
// lands on frame L with the timer set to 10; the frames after count it to
// 11, 12, ... and the one that counts it to 21, L + 11, draws the choice
// (GetRandom(2), then GetRandom(100)).
TEST_F(StateTimingTest, TheSwordBossChoosesAgain11FramesAfterABackstepLands) {
  StartBossRoom(10600, 6, false, nullptr);
  int s = WaitForBossFight(10600);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  bool stepping = false, landed = false;
  for (int i = 0; i < 4000 && !landed; i++) {
    AliveFrame();
    if (e.State != 1) {
      stepping = false;
      continue;
    }
    if (BackstepCount != 0) stepping = true;
    landed = stepping && BackstepCount == 0 && e.StateTimer == 10;
  }
  ASSERT_TRUE(landed);  // frame L has run
  EXPECT_EQ(e.Pose, 0);
  EXPECT_EQ(e.Frame, 0);
  std::vector<uint32_t> draws;
  for (int k = 1; k <= 10; k++) {
    uint32_t before = RandomDrawCount;
    AliveFrame();
    draws.push_back(RandomDrawCount - before);
    ASSERT_EQ(StateAndTimer(e), std::make_pair(1, 10 + k)) << k;
  }
  for (uint32_t d : draws) EXPECT_EQ(d, draws[0]);  // no choice yet
  uint32_t before = RandomDrawCount;
  AliveFrame();  // L + 11
  EXPECT_GE(RandomDrawCount - before, draws[0] + 2);
  EXPECT_TRUE(e.SubCounter <= 20);
  EXPECT_TRUE(e.State == 2 || e.Pose == 1 || (e.Pose == 3 && e.Frame == 1)) << e.State << " " << e.Pose;
}

// The player's life is 0 from frame F: the fight check sends the boss to
// state 8 before its state switch, state 8 runs timer 0 in F and the frame
// counts: (8, 1), (8, 2), (8, 3) after F, F + 1, F + 2; the victory voice
// comes at timer 60, in frame F + 60.
TEST_F(StateTimingTest, TheVictoryStateCountsTheFrameItIsEnteredInAndSpeaksAtDeathFramePlus60) {
  SetTraceFixtureWriter(WriteTimingFixtures);
  StartBossRoom(10300, 3, false, nullptr);
  int s = WaitForBossFight(10300);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  ASSERT_EQ(IsVoiceGroupPlaying(3), 0);
  // The player stands without a button until its life runs out in the frame
  // before F; the boss reads it in F.
  ASSERT_TRUE(RunUntil([] { return P.Life <= 0; }, 5000));
  ASSERT_NE(e.State, 8);
  for (int k = 0; k < 3; k++) {
    RunTraceFrame(0);
    EXPECT_EQ(StateAndTimer(e), std::make_pair(8, k + 1)) << "F + " << k;
  }
  for (int k = 3; k < 60; k++) {
    RunTraceFrame(0);
    ASSERT_EQ(IsVoiceGroupPlaying(3), 0) << "F + " << k;
  }
  RunTraceFrame(0);  // F + 60
  EXPECT_EQ(StateAndTimer(e), std::make_pair(8, 61));
  EXPECT_EQ(IsVoiceGroupPlaying(3), 1);
  EXPECT_EQ(e.Frame, 2);  // the victory pose with the voice
}

// The rematch hangs in its high position (crystal volley, state 18) when the
// player falls in frame F: it vanishes (state 10 entered before the switch,
// its first frame counted), 15 frames; in F + 15 the hidden warp becomes the
// reappearance on the ground line (state 11, counted likewise), 15 frames;
// state 4's first frame, F + 30, is the fight check's: state 8, counted;
// the voice at its timer 60, F + 90.
TEST_F(StateTimingTest, TheRematchComesDownBeforeItsVictoryWithEveryFirstFrameCounted) {
  StageDescription stage = FlatStage(60);
  stage.ObjectCells = {{9, 12, 10210}};
  SetTraceFixtureWriter(WriteTimingFixtures);
  ASSERT_GT(StartTraceStage(stage, 2), 0);
  SetTraceFixtureWriter(nullptr);
  ASSERT_TRUE(RunUntil([] { return FindType(10210) >= 0 && GamePhase == 50; }, 3000));
  const EnemySlot &e = EnemyTable[FindType(10210)];
  // The player steps left for ten frames (the view glides after him), then
  // stands without a button; his life runs out (in the frame before F) while
  // the rematch hangs high in its crystal volley.
  RunTraceHeld(KeyLeftBit, 10);
  ASSERT_TRUE(RunUntil([] { return P.Life <= 0; }, 8000));
  ASSERT_EQ(e.State, 18);
  ASSERT_LT(e.Y, e.SpawnScrollY + 33);
  const std::pair<int, std::pair<int, int>> seen[] = {
      {0, {10, 1}},  {1, {10, 2}}, {13, {10, 14}}, {14, {5, 0}}, {15, {11, 1}},
      {28, {11, 14}}, {29, {4, 0}}, {30, {8, 1}},  {31, {8, 2}}, {32, {8, 3}},
  };
  size_t next = 0;
  for (int k = 0; k <= 32; k++) {
    RunTraceFrame(0);
    if (next < std::size(seen) && seen[next].first == k) {
      EXPECT_EQ(StateAndTimer(e), seen[next].second) << "F + " << k;
      next++;
    }
    if (k == 15) { EXPECT_EQ(e.Y, e.SpawnScrollY + 33); }
  }
  for (int k = 33; k < 90; k++) {
    RunTraceFrame(0);
    ASSERT_EQ(IsVoiceGroupPlaying(2), 0) << "F + " << k;
  }
  RunTraceFrame(0);  // F + 90
  EXPECT_EQ(StateAndTimer(e), std::make_pair(8, 61));
  EXPECT_EQ(IsVoiceGroupPlaying(2), 1);
  EXPECT_EQ(e.Frame, 1);
}

// Outside story mode every stage boss ends alike: the defeat's first frame F
// sets state 411; F + 1 turns 411 into 9 and runs 9 at once, its timer
// counting to 1; the timer is above 50 in F + 51: the death rings (two of
// eight effects of kind 12) and "dead.wav".
TEST_F(StateTimingTest, OutsideStoryModeTheStageBossesEndInRingsAndDeadWav51FramesAfterTheDefeat) {
  struct Case {
    int Type, Stage;
  };
  for (const Case &c : {Case{10300, 3}, Case{10600, 6}, Case{10700, 7}}) {
    SCOPED_TRACE(c.Type);
    SetTraceFixtureWriter(WriteTimingFixtures);
    StartBossRoom(c.Type, c.Stage, false, nullptr);
    int s = WaitForBossFight(c.Type);
    ASSERT_GE(s, 0);
    const EnemySlot &e = EnemyTable[s];
    // The fight beats it.
    ASSERT_TRUE(WearDownTo(s, 0, 5000));
    for (int i = 0; i < 300 && e.State != 411; i++) AliveFrame();
    ASSERT_EQ(e.State, 411);  // frame F has run
    for (int k = 1; k <= 50; k++) {
      AliveFrame();
      ASSERT_EQ(CountLiveEffects(12), 0) << "F + " << k;
      ASSERT_EQ(IsSoundPlayingNow(SoundDead), 0) << "F + " << k;
      if (k == 1) { EXPECT_EQ(StateAndTimer(e), std::make_pair(9, 1)); }
    }
    AliveFrame();  // F + 51
    EXPECT_EQ(CountLiveEffects(12), 16);
    EXPECT_EQ(IsSoundPlayingNow(SoundDead), 1);
    EXPECT_EQ(e.Hidden, 1);
    EXPECT_EQ(GamePhase, 100);
    EndBossRoom();
  }
}

// The crawler's speed is GetRandom(60) / 10 in real numbers: a draw of 37
// gives 3.7. Its set-up draws its facing (GetRandom(2)) and then its speed;
// a seed whose second draw is 37 is looked up first, then the crawler is
// set up right after that seed.
TEST_F(StateTimingTest, ACrawlersSpeedIsATenthOfItsDraw) {
  ASSERT_GT(StartTraceStage(FlatStage(20), 1), 0);
  uint32_t seed = 1;
  int facing = 0, speed = 0;
  for (; seed < 10000; seed++) {
    SeedRandom(seed);
    facing = GetRandom(2);
    speed = GetRandom(60);
    if (speed == 37) break;
  }
  ASSERT_EQ(speed, 37);
  int s = SpawnEnemy(-1, 11130, 200, 100, 0, 5);
  ASSERT_GE(s, 0);
  SeedRandom(seed);
  UpdateFortressBosses(s, 11130, 0, 0);
  const EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.Facing, facing);
  EXPECT_EQ(std::abs(e.SpeedX), 3.7);
  EXPECT_EQ(e.SpeedX, facing == 1 ? 3.7 : -3.7);
  EXPECT_EQ(e.SpeedY, -4);
}

}  // namespace
}  // namespace state_timing_test

