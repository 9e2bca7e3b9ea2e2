// The curtain boss (10500) met through the real main loop: the curtain
// opening and the slow descent, its fight against a player who stands,
// jumps and fires weapon 0, its ending (it falls first) with talks on and
// off, its victory pose and a replayed fight.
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
using boss_harness::FightKeysTowards;
using boss_harness::FightToScene;
using boss_harness::RapidFightKeysTowards;
using boss_harness::FindType;
using boss_harness::RunUntil;

void WriteTalkFixturesWithAfterTalk() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt", TalkScriptText() + "*ルステ戦闘後 @end\n");
}

using boss_harness::Contains;

class CurtainBossTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StoryMode = 0;
    CurtainGap = 0;
    ShakeFlag = 0;
    for (int &loaded : BossAssetLoaded) loaded = 0;
    StopTraceStage();
  }
  // A one-screen room with walls at its edges; the curtain is closed as the
  // stage's gimmick leaves it.
  void Start(bool story = false) {
    StageDescription stage = FlatStage(20);
    for (int r = 0; r < 12; r++) {
      SetCell(stage, r, 0, '#');
      SetCell(stage, r, 19, '#');
    }
    stage.ObjectCells = {{9, 12, 10500}};
    if (story) SetTraceFixtureWriter(WriteTalkFixturesWithAfterTalk);
    StoryMode = story ? 1 : 0;
    ASSERT_GT(StartTraceStage(stage, 5), 0);
    SetTraceFixtureWriter(nullptr);
    StoryMode = story ? 1 : 0;
    CurtainGap = 5;
  }
  static int FindBoss() { return FindType(10500); }
};

TEST_F(CurtainBossTest, TheCurtainOpensFromTimer31AndTheBossSinksOntoTheFloor) {
  Start();
  ASSERT_TRUE(RunUntil([] { return FindBoss() >= 0 && EnemyTable[FindBoss()].State == 11; }, 300));
  int s = FindBoss();
  const EnemySlot &e = EnemyTable[s];
  ASSERT_EQ(e.StateTimer, 0);
  // Each sixth frame: 30 rows, one draw each for the right column.
  for (int t = 0; t <= 30; t++) {
    uint32_t before = RandomDrawCount;
    RunTraceFrame(0);
    EXPECT_EQ(RandomDrawCount - before, t % 6 == 0 ? 30u : 0u) << t;
    EXPECT_EQ(ShakeFlag, 1);
    EXPECT_EQ(CurtainGap, 5);
  }
  RunTraceFrame(0);  // timer 31: the first 5 pixels
  EXPECT_EQ(CurtainGap, 10);
  // 5 + 5 × 64 = 325 after timer 94; timer 95 closes it and descends.
  ASSERT_TRUE(RunUntil([&] { return e.State != 11; }, 100));
  EXPECT_EQ(e.State, 6);
  EXPECT_EQ(CurtainGap, 0);
  EXPECT_EQ(ShakeFlag, 0);
  // The descent: 7.5 a frame until the ground lies within 240 pixels below
  // the box, then 0.125 slower a frame, not below 0.25.
  double last = 7.5;
  bool armed = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (e.State != 6) return true;
        if (e.Carried == 1 && e.StateTimer > 0) {
          if (armed && e.Airborne) {
            EXPECT_EQ(e.SpeedY, std::max(0.25, last - 0.125));
          }
          armed = true;
        }
        last = e.SpeedY;
        return false;
      },
      600));
  EXPECT_TRUE(armed);
  EXPECT_EQ(e.State, 400);
  EXPECT_EQ(e.Y + e.BoxBottom, 384);
  ASSERT_TRUE(RunUntil([] { return GamePhase == 50; }, 600));
}

TEST_F(CurtainBossTest, IsBeatenToTheWeaponGetWithAndWithoutTalks) {
  for (bool story : {false, true}) {
    SCOPED_TRACE(story ? "story" : "plain");
    Start(story);
    int s = -1;
    for (int frame = 0; frame < 4000 && GamePhase != 50; frame++) {
      RunTraceFrame(frame % 8 == 0 ? (unsigned)KeyJumpBit : 0u);
      if (s < 0) s = FindBoss();
    }
    ASSERT_EQ(GamePhase, 50);
    // Won on the player's own life by the fight keys turned toward the boss:
    // the weapon get after 1340 frames, or 1143 in story mode (lowest life 8
    // in both); of the other scripts only jumping 20 frames in 44 also wins
    // the plain fight, later (1479 frames).
    std::vector<int> fight = FightToScene(s, 14, 20000, FightKeysTowards);
    EXPECT_EQ(CurrentScene, 14);
    EXPECT_EQ(BossDefeatedFlag[3], 1);
    EXPECT_TRUE(Contains(fight, 5));
    EXPECT_TRUE(Contains(fight, 2));
    EXPECT_TRUE(Contains(fight, 411));
    EXPECT_EQ(Contains(fight, 501), story);
    StopTraceStage();
  }
}

TEST_F(CurtainBossTest, GroundVolleysFireOnceOutsideThePinchAndThriceInIt) {
  Start();
  ASSERT_TRUE(RunUntil([] { return GamePhase == 50; }, 1500));
  int s = FindBoss();
  const EnemySlot &e = EnemyTable[s];
  // Keep away from the boss and stand still until it chooses a volley.
  auto countOrbs = [] {
    int n = 0;
    for (const ShotSlot &shot : EnemyShotTable) n += shot.FreeFlag == 0 && shot.Kind == 514;
    return n;
  };
  bool sawVolley = false;
  for (int i = 0; i < 6000 && !sawVolley; i++) {
    if (PlayerRecord.Life <= 0) ADD_FAILURE() << "the player's life ran out";  // nothing tops it up
    if (e.State == 4 && e.StateTimer == 0) {
      std::vector<int> fired;
      for (int t = 0; t <= 50; t++) {
        int before = countOrbs();
        int timer = e.StateTimer;
        RunTraceFrame(0);
        if (countOrbs() > before) fired.push_back(timer);
      }
      EXPECT_EQ(fired, e.PinchReached ? (std::vector<int>{9, 29, 49}) : (std::vector<int>{9}));
      sawVolley = true;
    } else {
      RunTraceFrame(0);
    }
  }
  EXPECT_TRUE(sawVolley);
}

// The fight keys, walking left 30 frames in 150, lose the fight: the
// player's life runs out on frame 1546 of the run
// (DISABLED_MeasureTheLostFight). The run is recorded to the victory pose
// twice and replays frame for frame; the pose is the one of timer 60.
unsigned FightKeysWalkingLeft(int frame) {
  return FightKeys(frame) | (frame % 150 < 30 ? (unsigned)KeyLeftBit : 0u);
}

TEST_F(CurtainBossTest, AFightReplaysAndALostOneEndsInTheVictoryPose) {
  auto record = [this] {
    return boss_harness::RecordLostFight([this] { Start(); }, FightKeysWalkingLeft, 10500, 2000);
  };
  std::vector<TraceFrame> first = record();
  StopTraceStage();
  std::vector<TraceFrame> second = record();
  ASSERT_NO_FATAL_FAILURE(boss_harness::ExpectSameTrace(first, second));
  ASSERT_TRUE(boss_harness::StruckVictoryPose(10500));
  const EnemySlot &e = EnemyTable[FindBoss()];
  EXPECT_EQ(e.Pose, 0);
  EXPECT_EQ(e.Frame, 1);
}

// The figure the comment above gives: the frame of the run, counted from
// 0, on which the player's life runs out.
const boss_harness::FigureTable CurtainFigures = {
    {"the fight keys walking left", "died", {1546}},
};

TEST_F(CurtainBossTest, DISABLED_MeasureTheLostFight) {
  int fall = -1;
  boss_harness::RecordLostFight([this] { Start(); }, FightKeysWalkingLeft, 10500, 2000, &fall);
  boss_harness::ExpectFigures(CurtainFigures,
                              {{"the fight keys walking left", fall >= 0 ? "died" : "alive", {(double)fall}}});
}

}  // namespace
