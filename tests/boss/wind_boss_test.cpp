// The wind boss (10800) met through the real main loop: it stands 64 pixels
// above its cell, keeps its stance outside the pinch, answers a hit with its
// counter leap, fights a player who stands, jumps and fires weapon 0 to the
// weapon get with talks on and off (it falls first), strikes its victory
// pose and replays a recorded fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/main_loop.h"
#include "frame/random.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "tools/bmp_writer.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/visual_effects.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"
#include "boss_fight_harness.h"
#include "enemy/enemy_dispatch.h"
#include "support/play_tables.h"

namespace wind_boss_test {
namespace {

using namespace boss_harness;

void WriteWindTalks() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt", "*リーベアボス前 あ @c @end\n" + TalkScriptText() + "*リーベア戦闘後 @end\n");
}

class WindBossTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StoryMode = 0;
    StopFallingParticles();
    BossParticlesOn = 0;
    for (int &loaded : BossAssetLoaded) loaded = 0;
    StopTraceStage();
  }
  // The boss's cell two rows below the floor line's cell row.
  void Start(bool story = false) {
    StartBossRoom(10800, 8, story, WriteWindTalks);
  }
};

TEST_F(WindBossTest, KeepsItsStanceOutsideThePinchAndAnswersAHitWithItsCounterLeap) {
  Start();
  // The stage start reseeds with 1 and the boss's set-up makes the first
  // draws after it: the intro voice (4) and the first stand's length
  // ((GetRandom(3) + 1) x 10), which seed 1 draws as 3 and 2: voice entry 3
  // and a stand of 30.
  ASSERT_TRUE(RunUntil([] { return FindType(10800) >= 0 && EnemyTable[FindType(10800)].State != 0; }, 300));
  int s = FindType(10800);
  const EnemySlot &e = EnemyTable[s];
  EXPECT_NEAR(e.Y, 9 * 32 - 64, 1);  // 64 above its cell (it starts to fall at once)
  EXPECT_EQ(BossVoicePick, 3);
  EXPECT_EQ(e.Parent, 30);
  std::vector<int> states{e.State};
  for (int i = 0; i < 1500 && GamePhase != 50; i++) {
    RunTraceFrame(0);
    if (e.State != states.back()) states.push_back(e.State);
  }
  EXPECT_EQ(states, (std::vector<int>{36, 6, 400, 1}));
  EXPECT_EQ(e.Y + e.BoxBottom, 384);  // it fell onto the floor
  // Outside the pinch the stand always ends in the stance: two gem sparks
  // (kind 73) a frame, each drawing its parameter (3) and then its place
  // (80), and each drawing four more in its set-up (direction 2, speed 20,
  // rise 20, layer 100): 2 x (2 + 4) = 12 draws a frame, nothing else in the
  // room draws.
  ASSERT_TRUE(RunUntil([&] { return e.State == 7; }, 100));
  RunTraceFrame(0);
  uint32_t before = RandomDrawCount;
  RunTraceFrame(0);
  EXPECT_EQ(RandomDrawCount - before, 12u);
  EXPECT_EQ(e.State, 7);
  // A shot hits it: the counter leap.
  ClearPlayerShots();
  MakePlayerShot(0, 0, e.X + 40, e.Y + 60, 1, 0, 1);
  ASSERT_TRUE(RunUntil([&] { return e.State != 7; }, 5));
  EXPECT_EQ(e.State, 5);
  ASSERT_TRUE(RunUntil([&] { return e.State == 5 && e.StateTimer == 13; }, 20));
  EXPECT_EQ(e.SpeedY < 0, true);
  ASSERT_TRUE(RunUntil([&] { return e.State == 1; }, 200));
}

// The fight keys turned toward the boss, holding fire while it stands in
// its stance (7): a hit there sends it to its recoil (5), and only a stance
// left alone for its 60 frames calls the storm (4).
unsigned FightKeysSparingTheStance(int slot, int frame) {
  return EnemyTable[slot].State == 7 ? 0u : FightKeysTowards(slot, frame);
}

TEST_F(WindBossTest, IsBeatenToTheWeaponGetWithAndWithoutTalks) {
  for (bool story : {false, true}) {
    SCOPED_TRACE(story ? "story" : "plain");
    Start(story);
    int s = WaitForBossFight(10800);
    ASSERT_EQ(GamePhase, 50);
    // Won on the player's own life: the weapon get after 1288 frames (lowest
    // life 5), or 1022 in story mode (lowest 19). Every script of the harness
    // that wins the plain fight (the fight keys turned toward the boss, the
    // rapid keys, jumping 6 frames in 16) hits it in every stance, so that it
    // never calls its storm.
    std::vector<int> states = FightToWeaponGet(s, FightKeysSparingTheStance);
    EXPECT_EQ(CurrentScene, 14);
    EXPECT_EQ(BossDefeatedFlag[6], 1);
    EXPECT_TRUE(Contains(states, 7));
    EXPECT_TRUE(Contains(states, 4));
    EXPECT_TRUE(Contains(states, 411));
    EXPECT_EQ(Contains(states, 501), story);
    StopTraceStage();
  }
}

TEST_F(WindBossTest, AFightReplaysAndALostOneEndsInTheVictoryPose) {
  std::vector<TraceFrame> first;
  ASSERT_NO_FATAL_FAILURE(ExpectRunReplays([this] { Start(); }, FightKeysWalkingRight(1500), &first));
  Start();
  ASSERT_TRUE(RunUntil([] { return GamePhase == 50; }, 1500));
  int s = FindType(10800);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  // The player stands without a button until its life runs out.
  ASSERT_TRUE(RunUntil([] { return PlayerRecord.Life <= 0; }, 5000));
  ASSERT_TRUE(RunUntil([&] { return e.State == 8 && e.StateTimer == 61; }, 400));
  EXPECT_EQ(e.Pose, 3);
  EXPECT_EQ(e.Frame, 1);
}

// After its stance the boss raises the storm: shot 800 in the storm's first
// frame, then it stands again after timer 120 with a new stand time
// ((GetRandom(3) + 1) x 10, pinned below by a chosen seed). In the pinch the push wind comes three times in ten: a
// shot 801 at timers 29, 89 and 149 (each with a draw for its height and one
// of eight voices), the jump at 180 and a new stand once it is down.
TEST_F(WindBossTest, TheStormLasts120FramesAndThePushWindThrowsThreeShotsBeforeItsJump) {
  Start();
  int s = WaitForBossFight(10800);
  ASSERT_EQ(GamePhase, 50);
  EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 4; }, 400));
  int storms = CountLiveEnemyShots(800);
  int frames = 0;
  while (e.State == 4 && frames < 200) {
    // The storm's last frame draws the new stand's length first: reseeded
    // with 3, GetRandom(3) draws 0, a stand of 10.
    if (e.StateTimer == 121) SeedRandom(3);
    RunTraceFrame(0);
    frames++;
    if (frames == 1) { EXPECT_EQ(CountLiveEnemyShots(800), storms + 1); }
  }
  EXPECT_EQ(frames, 122);  // timers 0..121: the frame past 120 stands again
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.Parent, 10);
  // The player, firing where it stands, wears it to its pinch; then, without
  // firing, on to a stand begun in the pinch. Reseeded with 1 before each
  // of its frames, the choice draws 82 (70 or more: the push wind).
  ASSERT_TRUE(WearDownStandingTo(s, 14, 3000));
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 1 && e.PinchReached == 1; }, 3000));
  for (int i = 0; i < 40 && e.State == 1; i++) {
    SeedRandom(1);
    RunTraceFrame(0);
  }
  ASSERT_EQ(e.State, 2);
  std::vector<int> shotTimers;
  bool jumped = false;
  for (int i = 0; i < 400 && e.State == 2; i++) {
    int before = CountLiveEnemyShots(801);
    // From the jump on, the landing frame draws the push's floor-wind roll
    // (100, below 80 no wind) and then the new stand's length: reseeded
    // with 4 before each of these frames, they draw 40 and 1, a stand of 20.
    if (e.StateTimer >= 180) SeedRandom(4);
    RunTraceFrame(0);
    if (CountLiveEnemyShots(801) > before) shotTimers.push_back(e.StateTimer);
    if (e.State == 2 && e.StateTimer == 180) {
      jumped = true;
      EXPECT_EQ(e.Pose, 1);
      EXPECT_EQ(e.Frame, 0);
      EXPECT_EQ(e.SpeedY, -20 + 0.65);  // moved once after the jump's -20
    }
  }
  EXPECT_EQ(shotTimers, (std::vector<int>{29, 89, 149}));
  EXPECT_TRUE(jumped);
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.Parent, 20);
  // Each shot frame draws two numbers more than the frame before it: the
  // height (3) and the voice (8). Every frame of the push wind first draws
  // the push's floor-wind roll; reseeded with 2 it draws 39 (below 80: no
  // wind, no more draws), so a plain frame makes 1 draw and a shot frame 3.
  for (int t : {28, 88, 148}) {
    e.State = 2;
    e.StateTimer = t - 1;
    SeedRandom(2);
    uint32_t before = RandomDrawCount;
    UpdateStageBosses(s, 10800, 0, 0);
    EXPECT_EQ(RandomDrawCount - before, 1u) << t;
    SeedRandom(2);
    before = RandomDrawCount;
    UpdateStageBosses(s, 10800, 0, 0);
    EXPECT_EQ(e.StateTimer, t + 1);
    EXPECT_EQ(RandomDrawCount - before, 3u) << t;
  }
}

// The storm (shot 800) covers the whole view: with a white veil picture its
// alpha rises 0.025 a frame to 0.5, so after 30 frames every spot of the view,
// corners and centre alike, sits halfway between what it was and white.
void WriteWhiteVeil() {
  std::filesystem::create_directories("data/graphic/effect");
  WriteBmpFile("data/graphic/effect/fade.bmp", MakePicture(16, 16, 0xFFFFFFu));
}

TEST_F(WindBossTest, StormIsDrawnOverTheWholeView) {
  StageDescription stage = FlatStage(60);
  SetTraceFixtureWriter(WriteWhiteVeil);
  ASSERT_GT(StartTraceStage(stage, 8), 0);
  SetTraceFixtureWriter(nullptr);
  for (int i = 0; i < 60; i++) RunTraceFrame(0);
  const int spots[5][2] = {{2, 2}, {637, 2}, {2, 300}, {637, 300}, {320, 100}};
  uint32_t before[5];
  for (int k = 0; k < 5; k++) before[k] = BackBufferPixel(spots[k][0], spots[k][1]);
  int storm = SpawnShot(-1, 800, 0, 0, 1, 5);  // as the wind boss fires it
  ASSERT_GE(storm, 0);
  for (int i = 0; i < 30; i++) RunTraceFrame(0);
  ASSERT_EQ(EnemyShotTable[storm].FreeFlag, 0);
  for (int k = 0; k < 5; k++) {
    uint32_t now = BackBufferPixel(spots[k][0], spots[k][1]);
    for (int shift : {0, 8, 16}) {
      int was = (int)((before[k] >> shift) & 0xFF), is = (int)((now >> shift) & 0xFF);
      EXPECT_NEAR(is, was + (255 - was) / 2.0, 1.5) << k << " " << shift;
    }
  }
}

}  // namespace
}  // namespace wind_boss_test
