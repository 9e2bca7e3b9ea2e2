// The ink boss (10900) and its token (10910) met through the real main
// loop: the drop, the token that flags itself before the intro, the veil
// that hides the boss (and the walk's three visible frames in 70), the ink
// attack's deflection and drop rain, the fight to the weapon get with talks
// on and off (it falls first), the victory pose and a replayed fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_slot.h"
#include "tools/bmp_writer.h"
#include "enemy/enemy_table.h"
#include "frame/main_loop.h"
#include "frame/random.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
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

namespace ink_boss_test {
namespace {

using namespace boss_harness;

void WriteInkTalks() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt", "*シュヴェーアボス前 あ @c @end\n" + TalkScriptText() + "*シュヴェーア戦闘後 @end\n");
}

class InkBossTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StoryMode = 0;
    Darkness = 0;
    for (int &loaded : BossAssetLoaded) loaded = 0;
    StopTraceStage();
  }
  void Start(bool story = false) {
    StartBossRoom(10900, 9, story, WriteInkTalks);
  }
};

TEST_F(InkBossTest, DropsTakesItsTokenHidesUnderTheVeilAndRainsDropsAroundThePlayer) {
  Start();
  ASSERT_TRUE(RunUntil([] { return FindType(10900) >= 0 && EnemyTable[FindType(10900)].State != 0; }, 300));
  int s = FindType(10900);
  const EnemySlot &e = EnemyTable[s];
  std::vector<int> states{e.State};
  bool tokenSeen = false, tokenGoneBeforeIntro = true;
  for (int i = 0; i < 1500 && GamePhase != 50; i++) {
    RunTraceFrame(0);
    if (FindType(10910) >= 0) {
      tokenSeen = true;
      if (e.State == 400) tokenGoneBeforeIntro = false;
    }
    if (e.State != states.back()) states.push_back(e.State);
  }
  EXPECT_EQ(states, (std::vector<int>{36, 11, 6, 400, 5}));
  EXPECT_TRUE(tokenSeen);
  EXPECT_TRUE(tokenGoneBeforeIntro);
  EXPECT_EQ(e.Y + e.BoxBottom, 384);
  // The walk under a dark veil: visible on timers 0-2 of every 70 only.
  Darkness = 0.8f;
  ASSERT_TRUE(RunUntil([&] { return e.State == 5; }, 100));
  for (int i = 0; i < 80 && e.State == 5; i++) {
    int t = e.StateTimer;
    RunTraceFrame(0);
    if (e.State == 5) {
      EXPECT_EQ(e.Hidden, t % 70 > 2 ? 1 : 0) << t;
    }
  }
  Darkness = 0;
  // The ink attack deflects all but the kinds ending in 2 or 8, until the
  // drop rain: 911s at the player's centre -128, 0, 128, in that order.
  ASSERT_TRUE(RunUntil([&] { return e.State == 2; }, 300));
  EXPECT_EQ(e.ReactionsA[0], 1000);
  EXPECT_NE(e.ReactionsA[2], 1000);
  EXPECT_NE(e.ReactionsA[8], 1000);
  EXPECT_NE(e.ReactionsA[18], 1000);
  ASSERT_TRUE(RunUntil([&] { return e.State == 2 && e.StateTimer == 101; }, 200));
  int centre = (int)PlayerRecord.X + PlayerRecord.Width / 2;
  RunTraceFrame(0);
  EXPECT_EQ(e.State, 1);
  EXPECT_NE(e.ReactionsA[0], 1000);
  std::vector<int> drops;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 911) drops.push_back(i);
  ASSERT_EQ(drops.size(), e.PinchReached ? 7u : 3u);
  std::sort(drops.begin(), drops.end());
  const int offsets[3] = {-128, 0, 128};
  for (int k = 0; k < 3; k++) {
    const ShotSlot &d = EnemyShotTable[drops[k]];
    if (d.Phase == 0) { EXPECT_EQ(d.X, centre + offsets[k]) << k; }
    else EXPECT_EQ(d.X + 16, centre + offsets[k]) << k;
  }
}

TEST_F(InkBossTest, IsBeatenToTheWeaponGetWithAndWithoutTalks) {
  for (bool story : {false, true}) {
    SCOPED_TRACE(story ? "story" : "plain");
    Start(story);
    int s = WaitForBossFight(10900);
    ASSERT_EQ(GamePhase, 50);
    // Won on the player's own life by the rapid keys: the weapon get after
    // 871 frames, or 753 in story mode (lowest life 14 in both); the fight
    // keys fall, turned toward it or not.
    std::vector<int> states = FightToWeaponGet(s, RapidFightKeysTowards);
    EXPECT_EQ(CurrentScene, 14);
    EXPECT_EQ(BossDefeatedFlag[7], 1);
    EXPECT_TRUE(Contains(states, 2));
    EXPECT_TRUE(Contains(states, 411));
    EXPECT_EQ(Contains(states, 501), story);
    StopTraceStage();
  }
}

// The fight keys, walking right 30 frames in 150, lose the fight: the
// player's life runs out on frame 1155 of the run
// (DISABLED_MeasureTheLostFight). The run is recorded to the victory pose
// twice and replays frame for frame; the pose is the one of timer 60.
unsigned FightKeysRight(int frame) { return FightKeys(frame) | (frame % 150 < 30 ? (unsigned)KeyRightBit : 0u); }

TEST_F(InkBossTest, AFightReplaysAndALostOneEndsInTheVictoryPose) {
  auto record = [this] { return RecordLostFight([this] { Start(); }, FightKeysRight, 10900, 2000); };
  std::vector<TraceFrame> first = record();
  StopTraceStage();
  std::vector<TraceFrame> second = record();
  ASSERT_NO_FATAL_FAILURE(ExpectSameTrace(first, second));
  ASSERT_TRUE(StruckVictoryPose(10900));
  const EnemySlot &e = EnemyTable[FindType(10900)];
  EXPECT_EQ(e.Pose, 3);
  EXPECT_EQ(e.Frame, 0);
}

// The figure the comment above gives: the frame of the run, counted from
// 0, on which the player's life runs out.
const FigureTable InkFigures = {
    {"the fight keys walking right", "died", {1155}},
};

TEST_F(InkBossTest, DISABLED_MeasureTheLostFight) {
  int fall = -1;
  RecordLostFight([this] { Start(); }, FightKeysRight, 10900, 2000, &fall);
  ExpectFigures(InkFigures, {{"the fight keys walking right", fall >= 0 ? "died" : "alive", {(double)fall}}});
}

// Under a dark veil (0.8) the walking boss is drawn on timers 0-2 of every 70
// only: its green shows through the veil then (a fifth of 0xC0 against a
// fifth of 0x20 red), and the spot is something else while it is hidden.
void WriteInkSheet() {
  std::filesystem::create_directories("data/graphic/enemy");
  WriteBmpFile("data/graphic/enemy/e10900.bmp", MakePicture(480, 864, 0x20C040u));
}

TEST_F(InkBossTest, IsNotDrawnUnderItsDarkVeil) {
  SetTraceFixtureWriter(WriteInkSheet);
  Start();
  SetTraceFixtureWriter(nullptr);
  ASSERT_TRUE(RunUntil([] { return FindType(10900) >= 0 && GamePhase == 50; }, 1500));
  const EnemySlot &e = EnemyTable[FindType(10900)];
  Darkness = 0.8f;
  auto centre = [&] {
    return BackBufferPixel(e.X + e.Width / 2 + (int)Camera.X, e.Y + 70 + e.DrawOffsetY + Camera.Y);
  };
  auto green = [](uint32_t c) { return (int)((c >> 8) & 0xFF) - (int)((c >> 16) & 0xFF); };
  ASSERT_TRUE(RunUntil([&] { return e.State == 5 && e.StateTimer % 70 == 0; }, 300));
  RunTraceFrame(0);
  ASSERT_EQ(e.Hidden, 0);
  uint32_t shown = centre();
  EXPECT_GT(green(shown), 20);
  ASSERT_TRUE(RunUntil([&] { return e.State == 5 && e.StateTimer % 70 == 10; }, 100));
  RunTraceFrame(0);
  ASSERT_EQ(e.Hidden, 1);
  EXPECT_NE(centre(), shown);
  EXPECT_LT(green(centre()), 20);
}

}  // namespace
}  // namespace ink_boss_test
