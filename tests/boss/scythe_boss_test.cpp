// The scythe boss met through the real main loop: it comes home spinning,
// (talks,) waits for the gauge and swings over the room; at its pinch it
// flies out and drops in as the tall figure near the player (its centre
// clamped to view x 200..440), answers a shot press with a counter swing,
// and hands its defeat to the common ending. A recorded fight replays to the
// same per-frame trace.
#include <gtest/gtest.h>

#include <vector>

#include "boss/boss_assets.h"
#include "boss/fortress_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
#include "stage/boss_event.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"

#include "boss_fight_harness.h"

namespace {

using boss_harness::FindType;
using boss_harness::RunUntilAlive;


int CountShots(int kind) {
  int n = 0;
  for (int i = 0; i < EnemyShotTableSize; i++) n += EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == kind;
  return n;
}

void WriteScytheFixtures() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt", TalkScriptText() + "*ゼッペリン3ボス前 あ @c @end\n*ゼッペリン3戦闘後 い @c @end\n");
}

class ScytheBossTest : public ::testing::Test {
 protected:
  void TearDown() override { boss_harness::EndBossRoom(); }
  void Start(int story) {
    SetTraceFixtureWriter(WriteScytheFixtures);
    StoryMode = (uint8_t)story;
    StageDescription stage = FlatStage(20);
    stage.ObjectCells = {{6, 12, 11200}};
    ASSERT_GT(StartTraceStage(stage, 1), 0);
    StoryMode = (uint8_t)story;
    ASSERT_TRUE(RunUntilAlive([] { return FindType(11200) >= 0 && EnemyTable[FindType(11200)].State != 0; }, 50, 0));
    boss = FindType(11200);
  }
  int boss = -1;
};

TEST_F(ScytheBossTest, ComesHomeWaitsForTheGaugeAndSwings) {
  Start(0);
  const EnemySlot &e = EnemyTable[boss];
  EXPECT_EQ(e.State, 36);
  EXPECT_EQ(e.HitPoints, 28);
  EXPECT_EQ(e.DrawMode, 4);
  EXPECT_EQ(e.StretchWidth, 256);
  EXPECT_FLOAT_EQ(e.Angle, 2.0f);
  EXPECT_EQ(e.X, e.SpawnScrollX - 96);
  EXPECT_EQ(e.Y, e.SpawnScrollY + 32);
  EXPECT_EQ(GamePhase, 10);
  std::vector<int> states{e.State};
  ASSERT_TRUE(RunUntilAlive([&] {
    if (e.State != states.back()) states.push_back(e.State);
    return e.State == 1;
  }, 3000, 0));
  EXPECT_EQ(states, (std::vector<int>{36, 400, 401, 3, 1}));
  EXPECT_GE(FindType(11220), 0);  // the companion rose at the end of the talk state's first frame
  EXPECT_DOUBLE_EQ(ScytheSpin, 1.0);
  EXPECT_GT(CountShots(1250), 0);  // copies of the spinning form
  // The first swing frame: h = 1 sets -13.5, then +0.325; vertically -10 + 0.65.
  RunTraceFrame(0);
  EXPECT_DOUBLE_EQ(e.SpeedX, -13.5 + 0.325);
  EXPECT_DOUBLE_EQ(e.SpeedY, -10 + 0.65);
  EXPECT_EQ(e.HistoryX[0], 2);
}

TEST_F(ScytheBossTest, ThePinchBringsTheFigureNearThePlayerAndAShotPressIsAnswered) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 1; }, 3000, 0));
  e.HitPoints = 14;
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 23; }, 5, 0));
  EXPECT_EQ(e.NoContactDamage, 1);
  int companion = FindType(11220);
  // The player far left: the figure's centre is clamped to view x 200.
  PlacePlayer(-(int)Camera.X + 10, StandingY, MoveModeGround);
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 24; }, 400, 0));
  EXPECT_EQ(e.Width, 256);
  EXPECT_EQ(e.Height, 352);
  EXPECT_EQ(e.X + e.Width / 2 + (int)Camera.X, 200);
  EXPECT_EQ(e.HitPoints, 14);
  if (companion >= 0) { EXPECT_NE(EnemyTable[companion].TypeId == 11220 && EnemyTable[companion].State == 1, true); }
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 22; }, 400, 0));
  // A shot press answers with a counter swing, its spinning swing and sweep.
  RunTraceFrame(KeyShotBit);
  RunTraceFrame(0);
  EXPECT_EQ(e.State, 2);
  EXPECT_EQ(CountShots(1230), 1);
  EXPECT_EQ(CountShots(1220), 1);
}

TEST_F(ScytheBossTest, StoryModeTalksAndTheBeatenFigureHandsOver) {
  Start(1);
  ASSERT_EQ(IntroTalkFlag, 1);
  EnemySlot &e = EnemyTable[boss];
  bool talked = false;
  ASSERT_TRUE(RunUntilAlive([&] {
    if (GetPendingTalk() == 12) talked = true;
    return e.State == 1;
  }, 4000, KeyJumpBit));
  EXPECT_TRUE(talked);
  EXPECT_EQ(IntroTalkFlag, 0);
  e.HitPoints = 14;
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 22; }, 800, 0));
  e.HitPoints = 1;
  ClearPlayerShots();
  MakePlayerShot(0, 0, e.X + 110, e.Y + 200, 4, 0, 0);
  bool phase260 = false, afterTalk = false;
  for (int frame = 0; frame < 3000 && PlayerRecord.PlayState != 4; frame++) {
    PlayerRecord.Life = 28;
    RunTraceFrame(frame % 8 == 0 ? (unsigned)KeyJumpBit : 0u);
    if (GamePhase == 260) phase260 = true;
    if (GetPendingTalk() == 1120) afterTalk = true;
  }
  EXPECT_TRUE(phase260);
  EXPECT_TRUE(afterTalk);
  EXPECT_EQ(PlayerRecord.PlayState, 4);
}

TEST_F(ScytheBossTest, RecordedFightReplaysFrameForFrame) {
  std::vector<unsigned> keys;
  for (int i = 0; i < 900; i++) keys.push_back(i % 30 < 5 ? KeyShotBit : (i % 90 < 40 ? KeyRightBit : KeyLeftBit));
  std::vector<TraceFrame> first;
  ASSERT_NO_FATAL_FAILURE(boss_harness::ExpectRunReplays([this] { Start(0); }, keys, &first));
  EXPECT_GT(first.back().RandomDraws, 20u);
}

}  // namespace
