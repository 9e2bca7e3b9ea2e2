// The sword boss (10600) met through the real main loop: its flash and
// fade-in out of the darkened screen, its fight against a player who
// stands, jumps and fires weapon 0, its ending in death rings and, in story
// mode, the after-fight scene with its visitor (10650); its absence for the
// second character, its victory pose and a replayed fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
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

namespace {

using namespace boss_harness;

// The intro talk that only pages, and the after-fight talk that raises flag
// 0, waits for the visitor's arrival (50), raises flag 1 and waits for the
// boss to be gone (51).
void WriteSwordTalks() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt", "*グローラボス前 あ @c @end\n" + TalkScriptText() +
                                                 "*グローラ戦闘後 あ @flag 0 1 @stop 50 = 1 い @c @flag 1 1 "
                                                 "@stop 51 = 1 @end\n");
}

class SwordBossTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StoryMode = 0;
    CharacterMode = 0;
    Darkness = 0;
    for (int &loaded : BossAssetLoaded) loaded = 0;
    StopTraceStage();
  }
  void Start(bool story = false, int column = 12) {
    StartBossRoom(10600, 6, story, WriteSwordTalks, column);
  }
};

TEST_F(SwordBossTest, FlashesFadesInOutOfTheDarkAndHandsOver) {
  Start();
  Darkness = 0.8f;
  ASSERT_TRUE(RunUntil([] { return FindType(10600) >= 0 && EnemyTable[FindType(10600)].State != 0; }, 300));
  int s = FindType(10600);
  const EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.DrawMode, 1);
  EXPECT_EQ(e.BlendParam, 0.0f);
  std::vector<int> states{e.State};
  float lowest = 1;
  for (int i = 0; i < 1500 && GamePhase != 50; i++) {
    RunTraceFrame(0);
    if (e.State != states.back()) states.push_back(e.State);
    if (e.State == 11) {
      EXPECT_LE(Darkness, std::max(0.0f, 1.0f - e.BlendParam) + 1e-6f);
      lowest = std::min(lowest, Darkness);
    }
  }
  EXPECT_EQ(states, (std::vector<int>{36, 10, 11, 6, 400, 1}));
  EXPECT_EQ(e.DrawMode, 0);
  EXPECT_EQ(e.BlendParam, 1.0f);
  EXPECT_EQ(Darkness, 0.0f);
}

TEST_F(SwordBossTest, TheSecondCharacterNeverMeetsIt) {
  Start(false, 40);
  CharacterMode = 1;
  for (int i = 0; i < 300; i++) {
    RunTraceFrame(KeyRightBit);
    ASSERT_EQ(FindType(10600), -1) << i;
  }
  EXPECT_EQ(BossSlotIndex, -1);
  EXPECT_EQ(GamePhase, 0);
}

TEST_F(SwordBossTest, IsBeatenToTheWeaponGetInDeathRingsOrAfterItsVisitorScene) {
  for (bool story : {false, true}) {
    SCOPED_TRACE(story ? "story" : "plain");
    Start(story);
    int s = WaitForBossFight(10600);
    ASSERT_EQ(GamePhase, 50);
    bool visitor = false;
    std::vector<int> states = FightToWeaponGet(s, [&] { visitor = visitor || FindType(10650) >= 0; });
    EXPECT_EQ(CurrentScene, 14);
    EXPECT_EQ(BossDefeatedFlag[4], 1);
    EXPECT_TRUE(Contains(states, 2));
    EXPECT_TRUE(Contains(states, 411));
    EXPECT_EQ(visitor, story);
    if (story) {
      for (int st : {412, 413, 414, 415, 416, 417, 305}) EXPECT_TRUE(Contains(states, st)) << st;
      EXPECT_EQ(TalkFlags[50], 1);
      EXPECT_EQ(TalkFlags[51], 1);
    } else {
      EXPECT_TRUE(Contains(states, 9));
    }
    StopTraceStage();
  }
}

TEST_F(SwordBossTest, AFightReplaysAndALostOneEndsInTheVictoryPose) {
  auto record = [this] { return RecordFight([this] { Start(); }, 1500); };
  std::vector<TraceFrame> first = record();
  StopTraceStage();
  std::vector<TraceFrame> second = record();
  ASSERT_NO_FATAL_FAILURE(ExpectSameTrace(first, second));
  int s = FindType(10600);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(RunUntil([] { return GamePhase == 50; }, 1500));
  PlayerRecord.Life = 0;
  ASSERT_TRUE(RunUntil([&] { return e.State == 8 && e.StateTimer == 61; }, 400));
  EXPECT_EQ(e.Pose, 0);
  EXPECT_EQ(e.Frame, 1);
}

}  // namespace
