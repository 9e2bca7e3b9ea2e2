// The warp boss met through the real main loop: the no-boss end trigger, the
// first meeting (10200) from its set-up through its intro, fight, break-off
// and warp-away to the password screen, and the rematch (10210) from the
// scroll of its entrance into its fight.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/random.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"
#include "support/sound_pan.h"
#include "boss_fight_harness.h"
#include "tools/bmp_writer.h"
#include "tools/sound_fixtures.h"

namespace {

using boss_harness::FindType;
using boss_harness::RunUntil;

// The fight keys turned toward the first meeting, holding fire while it
// watches (state 7), where a fresh press would start its dash.
unsigned FirstMeetingKeys(int slot, int frame) {
  unsigned keys = boss_harness::FightKeysTowards(slot, frame);
  if (EnemyTable[slot].State == 7) keys &= ~(unsigned)KeyShotBit;
  return keys;
}

// The talk fixtures plus the after-fight talks of both meetings (101, 1020).
void WriteTalkFixturesWithLeaveTalk() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt", TalkScriptText() + "*OP戦闘後 @end\n*フロイ戦闘後 @end\n");
}

class WarpBossTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StoryMode = 0;
    BossRushRoom = 0;
    // A game shut down mid-stage never ended its scene: forget the sets.
    for (int &loaded : BossAssetLoaded) loaded = 0;
    StopTraceStage();
  }
  // A flat stage with one object of the type at column 12 of the row.
  void StartWith(int type, int stageNumber = 1, int row = 9) {
    StageDescription stage = FlatStage(60);
    stage.ObjectCells = {{row, 12, type}};
    StoryMode = 0;
    ASSERT_GT(StartTraceStage(stage, stageNumber), 0);
  }
  // Runs frames (no keys) until the condition holds; false after limit frames.
};

TEST_F(WarpBossTest, EndTriggerClearsTheStageOnceThePlayerStands) {
  StartWith(10000);
  ASSERT_TRUE(RunUntil([] { return FindType(10000) >= 0; }, 200));
  int s = FindType(10000);
  RunTraceFrame(0);
  const EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.Hidden, 1);
  EXPECT_EQ(e.FrameGraphic, nullptr);
  EXPECT_EQ(e.Width, 96);
  EXPECT_EQ(e.BoxTop, 49);
  EXPECT_EQ(e.ReactionsA[0], -1000);
  EXPECT_EQ(e.ReactionsA[199], -1000);
  EXPECT_TRUE(RunUntil([] { return PlayerRecord.PlayState == 4; }, 20));
  EXPECT_EQ(GamePhase, 0);
}

TEST_F(WarpBossTest, FirstMeetingRunsItsPhasesBreaksOffAndEndsAtThePasswordScreen) {
  StartWith(10200);
  ASSERT_TRUE(RunUntil([] { return FindType(10200) >= 0; }, 200));
  int s = FindType(10200);
  const EnemySlot &e = EnemyTable[s];
  // Set-up: registered, cannot die, persistent, the intro voice picked by
  // the first draw after the stage start's reseeding with 1: GetRandom(2)
  // draws 1 (002_02 at timer 265 of the intro).
  ASSERT_TRUE(RunUntil([&] { return e.State != 0; }, 5));
  EXPECT_EQ(BossSlotIndex, s);
  EXPECT_EQ(e.DeathMode, 3);
  EXPECT_EQ(e.Persistent, 1);
  EXPECT_EQ(e.HitPoints, 28);
  EXPECT_EQ(e.PinchHitPoints, 14);
  EXPECT_EQ(BossVoicePick, 1);
  // Phases until the fight, in order, and the states the boss passes.
  std::vector<int> phases{GamePhase}, states{e.State};
  for (int i = 0; i < 1200 && GamePhase != 50; i++) {
    RunTraceFrame(0);
    if (GamePhase != phases.back()) phases.push_back(GamePhase);
    if (e.State != states.back()) states.push_back(e.State);
  }
  EXPECT_EQ(phases, (std::vector<int>{10, 20, 30, 35, 40, 50}));
  ASSERT_GE(states.size(), 4u);
  EXPECT_EQ(states[0], 36);
  EXPECT_EQ(states[1], 17);
  EXPECT_EQ(states[2], 6);
  EXPECT_EQ(states[3], 10);
  // The break-off below 4 hit points: the player's shots wear the boss down
  // (holding fire while it watches, so no press provokes its dash); the hit
  // that takes it below 4 lands after its block ran, so its own next frame
  // sets phase 1200 and state 9 after its states ran; the stage frame's
  // boss-event step, which comes before the enemies, turns 1200 into 1201 on
  // the frame after.
  ASSERT_TRUE(boss_harness::WearDownWith(s, 3, 3000, [&](int frame) { return FirstMeetingKeys(s, frame); }));
  ASSERT_EQ(GamePhase, 50);
  RunTraceFrame(0);
  EXPECT_EQ(GamePhase, 1200);
  EXPECT_EQ(e.State, 9);
  EXPECT_EQ(e.StateTimer, 0);
  EXPECT_EQ(e.ReactionsA[0], -1000);
  RunTraceFrame(0);
  EXPECT_EQ(GamePhase, 1201);
  EXPECT_EQ(e.State, 9);
  std::vector<int> leave{e.State};
  bool quiet = false;  // the weapon held back while the player watches it leave
  bool cleared = RunUntil(
      [&] {
        if (e.State != leave.back()) leave.push_back(e.State);
        if (e.State == 14) quiet = PlayerRecord.ShotHeldInDoor == 1 && PlayerRecord.PlayerHold == 1;
        return PlayerRecord.PlayState == 4;
      },
      2000);
  EXPECT_TRUE(quiet);
  ASSERT_TRUE(cleared);
  EXPECT_EQ(leave, (std::vector<int>{9, 13, 14, 15, 16, 22}));
  EXPECT_EQ(TalkFlags[0], 2);
  EXPECT_LT(e.Y + e.Height + Camera.Y, 0);
  EXPECT_TRUE(RunUntil([] { return CurrentScene == 6; }, 1500));
}

TEST_F(WarpBossTest, FirstMeetingDashAnswersOnlyAFreshShotPress) {
  StartWith(10200);
  ASSERT_TRUE(RunUntil([] { return FindType(10200) >= 0 && GamePhase == 50; }, 1500));
  int s = FindType(10200);
  EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(RunUntil([&] { return e.State == 7; }, 1500));
  // Held from the frame before: no dash.
  RunTraceFrame(KeyShotBit);
  int before = e.State;
  RunTraceFrame(KeyShotBit);
  if (before == 7) { EXPECT_EQ(e.State, 7); }
  ASSERT_TRUE(RunUntil([&] { return e.State == 7 && e.StateTimer < 40; }, 1500));
  RunTraceFrame(0);
  RunTraceFrame(KeyShotBit);
  EXPECT_EQ(e.State, 4);
  RunTraceFrame(0);
  // The three wakes of the dash were fired from the boss's centre.
  int wakes = 0;
  for (const ShotSlot &shot : EnemyShotTable)
    if (shot.FreeFlag == 0 && (shot.Kind == 220 || shot.Kind == 230 || shot.Kind == 240)) wakes++;
  EXPECT_EQ(wakes, 3);
  if (e.State == 4) { EXPECT_EQ(e.ReactionsA[0], 1000); }  // every shot deflected during the dash
}

// The rematch's cell is four rows above the floor: its ground line, 33 pixels
// below the cell, is where the player stands, so the player's shots meet it.
TEST_F(WarpBossTest, RematchScrollsToItselfAndFightsInPinch) {
  StartWith(10210, 2, 8);
  ASSERT_TRUE(RunUntil([] { return FindType(10210) >= 0; }, 300));
  int s = FindType(10210);
  const EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(RunUntil([&] { return e.State != 0; }, 5));
  EXPECT_EQ(e.State, 6);
  EXPECT_EQ(e.SpawnScrollY, e.Y);
  EXPECT_TRUE(BossVoicePick >= 0 && BossVoicePick <= 2);
  EXPECT_EQ(StageMusicHold, 1);
  bool sawWalk = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (GamePhase == 25) sawWalk = true;
        return GamePhase == 50;
      },
      3000));
  EXPECT_TRUE(sawWalk);
  EXPECT_EQ(e.PinchHitPoints, 28);
  EXPECT_EQ(e.PinchDisplay, 1);
  ASSERT_TRUE(RunUntil([&] { return e.State == 1; }, 100));
  RunTraceFrame(0);
  EXPECT_EQ(e.PinchReached, 1);
  EXPECT_EQ(PlayerRecord.CameraRecentreX, 1);  // set by the idle boss: the view glides from the next frame
  // Beaten outside story mode by the player's shots: the defeat voice, death
  // rings, the clear.
  ASSERT_TRUE(boss_harness::WearDownWith(s, 0, 3000, [&](int frame) { return boss_harness::RapidFightKeysTowards(s, frame); }));
  std::vector<int> states{e.State};
  int frame = 0;
  for (; frame < 1500 && PlayerRecord.PlayState != 4; frame++) {
    RunTraceFrame(0);
    if (e.State != states.back()) states.push_back(e.State);
  }
  ASSERT_EQ(PlayerRecord.PlayState, 4) << e.State << " " << GamePhase << " hp " << e.HitPoints;
  EXPECT_EQ(BossDefeatedFlag[0], 1);
  EXPECT_EQ(states.back(), 9);
  EXPECT_TRUE(RunUntil([] { return CurrentScene == 14; }, 1500));
}

// The rematch's idle state asks the stage frame for the camera glide. The
// fight starts with the player's centre at screen x 53, left of 303. In the
// fight's first frame the boss takes its idle state and sets the flag after
// the player's step, so the view glides from the second: at 0.5, 1, ..., 6
// pixels a frame (39 in 12 frames), then at 6 (17 frames more, 102): after
// 1 + 12 + 17 = 30 frames of the fight his centre is at 53 + 39 + 102 = 194.
// The fight keys only turn him and jump in place.
TEST_F(WarpBossTest, RematchGlidesTheViewTowardsThePlayer) {
  StartWith(10210, 2, 8);
  ASSERT_TRUE(RunUntil([] { return FindType(10210) >= 0 && GamePhase == 50; }, 3000));
  int s = FindType(10210);
  auto centre = [] { return (int)(PlayerRecord.X + PlayerRecord.Width / 2 + Camera.X); };
  EXPECT_EQ(centre(), 53);
  RunTraceFrame(boss_harness::FightKeysTowards(s, 0));
  EXPECT_EQ(EnemyTable[s].State, 1);
  EXPECT_EQ(PlayerRecord.CameraRecentreX, 1);
  EXPECT_EQ(centre(), 53);
  for (int frame = 1; frame < 30; frame++) RunTraceFrame(boss_harness::FightKeysTowards(s, frame));
  EXPECT_EQ(centre(), 194);
}

// The rematch's set-up holds the stage music over a respawn: the death
// stops the boss's music, and the ready state after it starts no track (the
// boss's, told from the stage's tracks by its loop point of 1234 ms, stays
// the current one). A new stage run clears the hold, and the next stage's
// first ready starts its track. The player stands still in the fight until
// the boss's attacks have taken his life.
void WriteStageAndBossMusic() {
  std::filesystem::create_directories("data/bgm");
  for (const char *track : {"data/bgm/stage002.ogg", "data/bgm/stage003.ogg", "data/bgm/boss_freu.ogg"})
    ASSERT_TRUE(WriteOggFixture(track, 22050, 1, MakeLevelSamples(22050, 0.1f)));
  WriteTestFile("data/bgm/boss_freu.ini", "1234\n0\n");
}

TEST_F(WarpBossTest, RematchHoldsTheMusicOverARespawnUntilTheNextStage) {
  SetTraceFixtureWriter(WriteStageAndBossMusic);
  StartWith(10210, 2, 8);
  EXPECT_EQ(StageMusicHold, 1);  // set up during the ready drop
  ASSERT_TRUE(RunUntil([] { return GamePhase == 50; }, 3000));
  EXPECT_EQ(BgmLoopStartMs, 1234);
  ASSERT_TRUE(RunUntil([] { return PlayerRecord.PlayState == 1; }, 5000));
  ASSERT_TRUE(RunUntil([] { return PlayerRecord.PlayState == 2; }, 300));
  RunTraceFrame(0);  // the ready state's first frame
  EXPECT_EQ(StageMusicHold, 1);
  EXPECT_EQ(BgmLoopStartMs, 1234);
  EXPECT_EQ(IsBgmPlaying(), 0);
  StopTraceStage();
  ASSERT_GT(StartTraceStage(FlatStage(), 3), 0);
  SetTraceFixtureWriter(nullptr);
  EXPECT_EQ(StageMusicHold, 0);
  EXPECT_EQ(BgmLoopStartMs, 0);
  EXPECT_EQ(IsBgmPlaying(), 1);
}

// The laser fan (state 20) sounds "freu_laser.wav" with each volley: the
// three-shot volleys of timers 10 and 120 at the boss (its screen centre
// less 320), the six-shot volleys of 60 and 170 centred (pan 0) wherever it
// stands.
TEST_F(WarpBossTest, RematchLaserFanSoundsItsThreeShotVolleysAtTheBossAndItsSixShotOnesCentred) {
  SetTraceFixtureWriter([] { WriteSoundFixture("freu_laser.wav"); });
  StartWith(10210, 2);
  SetTraceFixtureWriter(nullptr);
  ASSERT_TRUE(RunUntil([] { return FindType(10210) >= 0; }, 300));
  const EnemySlot &e = EnemyTable[FindType(10210)];
  ASSERT_NE(*StageSound("freu_laser.wav"), -1);
  ASSERT_TRUE(boss_harness::RunUntilAlive([&] { return e.State == 20; }, 20000));
  ASSERT_EQ(e.StateTimer, 0);
  std::vector<int> timers;
  std::vector<HeardPlay> expected;
  std::vector<HeardPlay> heard = RecordPlays(StageSound("freu_laser.wav"), 191, [&](int frame) {
    int t = e.StateTimer;
    int atBoss = e.X + e.Width / 2 + (int)Camera.X - 320;
    timers.push_back(t);
    if (t == 10 || t == 120) expected.push_back({frame, atBoss});
    if (t == 60 || t == 170) expected.push_back({frame, 0});
    RunTraceFrame(0);
    ASSERT_EQ(e.State, 20) << frame;
  });
  EXPECT_EQ(timers.front(), 0);
  EXPECT_EQ(timers.back(), 190);
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_NE(expected[0].Pan, 0);  // the boss away from the view's centre: the two kinds are told apart
  EXPECT_EQ(heard, expected);
}

// A recorded fight with the rematch replays to the same trace: every draw
// of the boss, its shots and effects in the same order.
TEST_F(WarpBossTest, RematchFightReplaysFrameForFrame) {
  auto record = [this] {
    StartWith(10210, 2);
    std::vector<unsigned> keys;
    for (int i = 0; i < 1500; i++) keys.push_back(i % 30 < 5 ? KeyShotBit : (i % 90 < 40 ? KeyRightBit : KeyLeftBit));
    std::vector<TraceFrame> trace = RunTrace(keys);
    StopTraceStage();
    // The draw counters run on across runs: compare the draws of this run.
    boss_harness::RebaseDrawCounts(trace);
    return trace;
  };
  std::vector<TraceFrame> first = record();
  std::vector<TraceFrame> second = record();
  ASSERT_NO_FATAL_FAILURE(boss_harness::ExpectSameTrace(first, second));
  EXPECT_GT(first.back().RandomDraws, 10u);
}

// In story mode the beaten rematch walks the player up, asks for its talk,
// warps away and the stage clears to the weapon get.
TEST_F(WarpBossTest, RematchInStoryModeWalksThePlayerUpAndWarpsAway) {
  StageDescription stage = FlatStage(60);
  stage.ObjectCells = {{8, 10, 10210}};  // its ground line where the player stands
  SetTraceFixtureWriter(WriteTalkFixturesWithLeaveTalk);
  StoryMode = 1;
  SetTraceProgress(1 << 0);  // weapon 1 owned, as a password restores it
  ASSERT_GT(StartTraceStage(stage, 2), 0);
  SetTraceProgress(-1);
  SetTraceFixtureWriter(nullptr);
  StoryMode = 1;
  ASSERT_TRUE(RunUntil([] { return FindType(10210) >= 0 && GamePhase == 50; }, 4000));
  int s = FindType(10210);
  const EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(boss_harness::WearDownWith(s, 0, 3000, [&](int frame) { return boss_harness::RapidFightKeysTowards(s, frame); }));
  std::vector<int> states{e.State};
  bool walked = false;
  for (int frame = 0; frame < 3000 && CurrentScene != 14; frame++) {
    RunTraceFrame(PlayerRecord.PlayState == 0 ? 0 : KeyShotBit * (frame % 2));
    if (GamePhase == 3000) walked = true;
    if (e.State != states.back()) states.push_back(e.State);
  }
  EXPECT_EQ(CurrentScene, 14);
  EXPECT_EQ(BossDefeatedFlag[0], 1);
  EXPECT_TRUE(walked);
  EXPECT_EQ(TalkFlags[50], 1);
  std::vector<int> scene(states.begin() + 1, states.end());
  ASSERT_GE(scene.size(), 5u);
  EXPECT_EQ(scene[0], 412);
  EXPECT_EQ(scene[1], 413);
  EXPECT_EQ(scene[2], 414);
  EXPECT_EQ(scene[3], 415);
  EXPECT_EQ(scene[4], 305);
}

// A boss sheet of one colour: 5 columns and 9 rows of 96x96 cells.
const uint32_t BossColour = 0x20C040u;
void WriteBossSheet() {
  std::filesystem::create_directories("data/graphic/enemy");
  WriteBmpFile("data/graphic/enemy/e10200.bmp", MakePicture(480, 864, BossColour));
}

// Starts a room with the boss `type` on stage `stageNumber` (story mode off)
// and runs to its fight.
void StartSheetRoom(int type, int stageNumber, int limit) {
  StageDescription stage = FlatStage(60);
  stage.ObjectCells = {{9, 12, type}};
  StoryMode = 0;
  SetTraceFixtureWriter(WriteBossSheet);
  ASSERT_GT(StartTraceStage(stage, stageNumber), 0);
  SetTraceFixtureWriter(nullptr);
  ASSERT_TRUE(RunUntil([type] { return FindType(type) >= 0 && GamePhase == 50; }, limit));
}

// The colour at the middle of the boss's body on the screen.
uint32_t CentreColour(const EnemySlot &e) {
  int x = e.X + e.Width / 2 + (int)Camera.X;
  int y = e.Y + 70 + e.DrawOffsetY + Camera.Y;
  return BackBufferPixel(x, y);
}

// The boss is drawn where its slot says, and not while it travels hidden.
TEST_F(WarpBossTest, FirstMeetingIsDrawnWhereItsSlotSaysAndNotWhileHidden) {
  ASSERT_NO_FATAL_FAILURE(StartSheetRoom(10200, 1, 1500));
  const EnemySlot &e = EnemyTable[FindType(10200)];
  auto centreColour = [&] { return CentreColour(e); };
  ASSERT_TRUE(RunUntil([&] { return e.State == 2 && e.Hidden == 0; }, 2000));
  RunTraceFrame(0);
  EXPECT_EQ(centreColour(), BossColour);
  ASSERT_TRUE(RunUntil([&] { return e.State == 5 && e.Hidden == 1 && e.StateTimer > 2; }, 2000));
  RunTraceFrame(0);
  ASSERT_EQ(e.Hidden, 1);
  EXPECT_NE(centreColour(), BossColour);
}

// The rematch shares the first meeting's sheet: drawn where its slot says
// while it stands, and not while it is hidden for a warp.
TEST_F(WarpBossTest, RematchIsDrawnWhereItsSlotSaysAndNotWhileHidden) {
  ASSERT_NO_FATAL_FAILURE(StartSheetRoom(10210, 2, 3000));
  const EnemySlot &e = EnemyTable[FindType(10210)];
  auto centreColour = [&] { return CentreColour(e); };
  ASSERT_TRUE(RunUntil([&] { return e.State == 1 && e.Hidden == 0; }, 2000));
  RunTraceFrame(0);
  ASSERT_EQ(e.Hidden, 0);
  EXPECT_EQ(centreColour(), BossColour);
  ASSERT_TRUE(RunUntil([&] { return e.State == 5 && e.Hidden == 1 && e.StateTimer > 2; }, 2000));
  RunTraceFrame(0);
  ASSERT_EQ(e.Hidden, 1);
  EXPECT_NE(centreColour(), BossColour);
}

// In story mode the first meeting hovers through its intro talk (1) and its
// leave talk (101), and the stage still ends at the password screen.
TEST_F(WarpBossTest, FirstMeetingInStoryModeTalksTwiceAndEndsAtThePasswordScreen) {
  StageDescription stage = FlatStage(60);
  stage.ObjectCells = {{9, 12, 10200}};
  SetTraceFixtureWriter(WriteTalkFixturesWithLeaveTalk);
  StoryMode = 1;
  ASSERT_GT(StartTraceStage(stage, 1), 0);
  SetTraceFixtureWriter(nullptr);
  StoryMode = 1;
  ASSERT_EQ(IntroTalkFlag, 1);
  std::vector<int> states;
  int s = -1;
  for (int frame = 0; frame < 3000 && GamePhase != 50; frame++) {
    RunTraceFrame(frame % 8 == 0 ? KeyJumpBit | KeyShotBit : 0);  // pages of the talk
    if (s < 0) s = FindType(10200);
    if (s >= 0 && (states.empty() || EnemyTable[s].State != states.back())) states.push_back(EnemyTable[s].State);
  }
  ASSERT_EQ(GamePhase, 50);
  EXPECT_EQ(IntroTalkFlag, 0);
  ASSERT_GE(states.size(), 4u);
  EXPECT_EQ(states[0], 36);
  EXPECT_EQ(states[1], 17);
  EXPECT_EQ(states[2], 6);
  EXPECT_EQ(states[3], 10);
  // Worn down below 4 by the player's shots: it breaks off.
  ASSERT_TRUE(boss_harness::WearDownWith(s, 3, 3000, [&](int frame) { return FirstMeetingKeys(s, frame); }));
  for (int frame = 0; frame < 4000 && CurrentScene != 6; frame++) RunTraceFrame(frame % 8 == 0 ? (unsigned)KeyJumpBit : 0u);
  EXPECT_EQ(CurrentScene, 6);
  EXPECT_EQ(TalkFlags[0], 2);
}

// In the boss-rush room the rematch enters from above instead of scrolling
// in: set 33 pixels below its cell (row 9: y 288 + 33 = 321), it waits above
// the view, drops to 321, and at the end of its
// entrance moves its reference height back up by 33 to 288 and fights in
// pinch from state 1.
TEST_F(WarpBossTest, RematchEntersTheRushRoomFromAbove) {
  StageDescription stage = FlatStage(60);
  stage.ObjectCells = {{9, 40, 10210}};
  StoryMode = 0;
  ASSERT_GT(StartTraceStage(stage, 2), 0);
  BossRushRoom = 1;
  int s = -1;
  for (int i = 0; i < 400 && s < 0; i++) {
    RunTraceFrame(KeyRightBit);
    s = FindType(10210);
  }
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(RunUntil([&] { return e.State != 0; }, 5));
  ASSERT_EQ(e.State, 800);
  EXPECT_EQ(e.SpawnScrollY, 321);
  EXPECT_EQ(e.Y, -(96 + (int)Camera.Y));
  EXPECT_EQ(e.TintOn, 1);
  std::vector<int> states{e.State};
  int landedY = 0, landedFrames = 0;
  for (int i = 0; i < 1500 && GamePhase != 50; i++) {
    RunTraceFrame(0);
    if (e.State == 802) landedFrames++;
    if (e.State != states.back()) {
      states.push_back(e.State);
      if (e.State == 802) landedY = e.Y;
    }
  }
  EXPECT_EQ(states, (std::vector<int>{800, 801, 802, 1}));
  EXPECT_EQ(landedY, 321);
  // Landed with its timer at 0, it counts to 120 and moves on past it: the
  // landing frame and 120 more.
  EXPECT_EQ(landedFrames, 121);
  EXPECT_EQ(e.SpawnScrollY, 288);
  EXPECT_EQ(e.PinchHitPoints, 28);
  EXPECT_EQ(e.PinchDisplay, 1);
  EXPECT_EQ(e.MovesInWorldStop, 0);
  EXPECT_EQ(e.TintOn, 0);
  EXPECT_EQ(GamePhase, 50);
}

// A retry after losing a life meets the boss again without its intro talk:
// the first meeting requests talk 1 and clears the intro flag; the boss
// spawned again at the respawn fights without a talk.
TEST_F(WarpBossTest, RetryAfterLosingALifeSkipsTheIntroTalk) {
  StageDescription stage = FlatStage(60);
  stage.ObjectCells = {{9, 12, 10200}};
  SetTraceFixtureWriter(WriteTalkFixturesWithLeaveTalk);
  StoryMode = 1;
  ASSERT_GT(StartTraceStage(stage, 1), 0);
  SetTraceFixtureWriter(nullptr);
  StoryMode = 1;
  ASSERT_EQ(IntroTalkFlag, 1);
  bool talked = false;
  for (int frame = 0; frame < 3000 && GamePhase != 50; frame++) {
    RunTraceFrame(frame % 8 == 0 ? KeyJumpBit | KeyShotBit : 0);
    if (GetPendingTalk() == 1) talked = true;
  }
  ASSERT_EQ(GamePhase, 50);
  EXPECT_TRUE(talked);
  EXPECT_EQ(IntroTalkFlag, 0);
  // Lose a life to the boss's shots, standing still: its victory pose, then
  // the stage restarts.
  ASSERT_TRUE(RunUntil([] { return PlayerRecord.Life <= 0; }, 3000));
  bool restarted = false;
  for (int frame = 0; frame < 3000 && !restarted; frame++) {
    RunTraceFrame(0);
    if (GamePhase < 20) restarted = true;
  }
  ASSERT_TRUE(restarted);
  talked = false;
  std::vector<int> states;
  for (int frame = 0; frame < 3000 && GamePhase != 50; frame++) {
    RunTraceFrame(frame % 8 == 0 ? KeyJumpBit | KeyShotBit : 0);
    if (GetPendingTalk() != -1) talked = true;
    int s = FindType(10200);
    if (s >= 0 && (states.empty() || EnemyTable[s].State != states.back())) states.push_back(EnemyTable[s].State);
  }
  EXPECT_EQ(GamePhase, 50);
  EXPECT_FALSE(talked);
  EXPECT_EQ(IntroTalkFlag, 0);
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(states[0], 36);
  EXPECT_EQ(states[1], 17);
  EXPECT_EQ(states[2], 6);
}

}  // namespace
