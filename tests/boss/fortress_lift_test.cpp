// The lift boss met through the real main loop: it drops in, (talks,) sets
// eight screws and falls through them in 32-pixel steps, sliding past a
// screw beside it; its arrow battery slides in; pillars fall in the shaft;
// beaten through its narrow second box it hands over to the common ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/fortress_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/music.h"
#include "frame/random.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
#include "stage/boss_event.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"
#include "tools/sound_fixtures.h"

#include "boss_fight_harness.h"
#include "measuring_run.h"
#include "support/play_tables.h"

namespace {

using boss_harness::FindType;
using boss_harness::RunUntil;


std::vector<int> LiveShots(int kind) {
  std::vector<int> found;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == kind) found.push_back(i);
  return found;
}

// A one-view shaft: the lift boss at column 8, a pillar at column 15.
StageDescription Shaft() {
  StageDescription stage = FlatStage(20);
  stage.ObjectCells = {{3, 8, 11100}, {3, 15, 11110}};
  return stage;
}

// The talk fixtures plus the lift boss's talk (14).
void WriteLiftFixtures() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt", TalkScriptText() + "*イーリス1ボス前 あ @c @end\n");
}

// The lift fixtures plus the boss track (BgmId 33), so that the music can
// be seen to start: each start loads the track again under a new handle.
void WriteLiftMusicFixtures() {
  WriteLiftFixtures();
  WriteOggFixture(std::string("data/bgm/") + GetBgmName(33) + ".ogg", 22050, 1, std::vector<float>(2205, 0.1f));
}

class FortressLiftTest : public ::testing::Test {
 protected:
  void TearDown() override { boss_harness::EndBossRoom(); }
  void Start(int story, void (*fixtures)() = WriteLiftFixtures) {
    SetTraceFixtureWriter(fixtures);
    StoryMode = (uint8_t)story;
    ASSERT_GT(StartTraceStage(Shaft(), 1), 0);
    StoryMode = (uint8_t)story;
    ASSERT_TRUE(RunUntil([] { return FindType(11100) >= 0 && EnemyTable[FindType(11100)].State != 0; }, 50, 0));
    boss = FindType(11100);
  }
  int boss = -1;
};

TEST_F(FortressLiftTest, DropsInWithoutTheTalkAndItsBatterySlidesIn) {
  Start(0);
  const EnemySlot &e = EnemyTable[boss];
  EXPECT_EQ(e.State, 6);
  EXPECT_EQ(e.HitPoints, 28);
  EXPECT_EQ(e.Box2Left, 75);
  EXPECT_EQ(e.Box2Bottom, 85);
  EXPECT_EQ(e.BoxesUnmirrored, 1);
  EXPECT_EQ(e.Y, -Camera.Y - 192);
  EXPECT_EQ(BossSlotIndex, boss);
  int controller = FindLiveEnemyShot(1110);
  ASSERT_GE(controller, 0);
  std::vector<int> phases{GamePhase}, states{e.State};
  bool slideCommand = false;
  for (int frame = 0; frame < 2000 && GamePhase != 50; frame++) {
    RunTraceFrame(0);
    if (EnemyShotTable[controller].HistoryIndex == 6) slideCommand = true;
    if (GamePhase != phases.back()) phases.push_back(GamePhase);
    if (e.State != states.back()) states.push_back(e.State);
  }
  ASSERT_EQ(GamePhase, 50);
  // 10 at set-up; the common script's 20 while it drops in; 30 at once
  // when the entrance ends without a talk.
  EXPECT_EQ(phases[0], 10);
  EXPECT_EQ(phases[1], 20);
  EXPECT_EQ(phases[2], 30);
  EXPECT_EQ(states[1], 400);
  EXPECT_EQ(states[2], 1);
  EXPECT_TRUE(slideCommand);
  // The boss came in with its bottom at the view's top (0) and moves 4 a
  // frame while the bottom is at most 68 into the view: 0, 4, ..., 68 and
  // one move more, to 72, where it stays.
  EXPECT_EQ(e.Y + 192 + Camera.Y, 72);
  // Two emitters, five arrows and devices each, slid to the view's sides.
  EXPECT_EQ(LiveShots(1111).size(), 2u);
  // Only the five of each emitter's set-up: the controller's first command
  // 4 (one more pair each) comes on the step after it saw phase 50.
  EXPECT_EQ(LiveShots(1121).size(), 10u);
  for (int a : LiveShots(1121)) {
    const ShotSlot &s = EnemyShotTable[a];
    int viewX = s.X + (int)Camera.X;
    if (s.Direction == 0) { EXPECT_EQ(viewX, 672 - 96) << a; }
    else EXPECT_EQ(viewX, -32) << a;
  }
  // The pillar has fallen onto the floor (its box bottom at view y 400).
  int pillar = FindType(11110);
  ASSERT_GE(pillar, 0);
  EXPECT_EQ(EnemyTable[pillar].State, 1);
  EXPECT_EQ(EnemyTable[pillar].Y + 416 + Camera.Y, 400);
}

// Outside the story the entrance starts the boss music in its first standing
// frame and never again. Its timer counts in that frame and in every second
// one after it, so standing frame k reads k / 2 (integer halves): timer 0 is
// read in frame 1 alone, and timer 200, which ends the entrance (state 400),
// first in frame 400. With no talk pending, frame 401 hands over to the
// hover (state 1) and the fight's phase 30. The player stands from the
// boss's set-up on and presses nothing.
TEST_F(FortressLiftTest, OutsideTheStoryTheMusicStartsOnceAndTheEntranceEndsOnItsFourHundredthStandingFrame) {
  Start(0, WriteLiftMusicFixtures);
  const EnemySlot &e = EnemyTable[boss];
  ASSERT_EQ(e.State, 6);
  ASSERT_EQ(PlayerRecord.MoveMode, MoveModeGround);
  std::vector<int> musicStarts;
  int talkFrame = -1, hoverFrame = -1;
  for (int k = 1; k <= 600; k++) {
    int track = BgmHandle;
    RunTraceFrame(0);
    ASSERT_EQ(PlayerRecord.MoveMode, MoveModeGround) << k;
    if (BgmHandle != track) musicStarts.push_back(k);
    if (e.State == 400 && talkFrame < 0) talkFrame = k;
    if (e.State == 1 && hoverFrame < 0) {
      hoverFrame = k;
      EXPECT_EQ(GamePhase, 30);
    }
  }
  EXPECT_EQ(musicStarts, std::vector<int>{1});
  EXPECT_NE(BgmHandle, -1);
  EXPECT_EQ(talkFrame, 400);
  EXPECT_EQ(hoverFrame, 401);
}

TEST_F(FortressLiftTest, ScrewsKeepTheMiddleColumnAloneAndTheDropStepsThroughThem) {
  Start(0);
  const EnemySlot &e = EnemyTable[boss];
  ASSERT_TRUE(RunUntil([&] { return e.State == 12; }, 4000, 0));
  std::vector<int> screws = LiveShots(1100);
  ASSERT_EQ(screws.size(), 8u);
  std::set<int> middleRows, outerCells;
  for (int i : screws) {
    const ShotSlot &s = EnemyShotTable[i];
    EXPECT_EQ(s.Phase, 1);
    int viewRight = s.X + s.Width + (int)Camera.X;  // the fixed right end
    int column = viewRight / 128 - 2;               // right end at 256, 384, 512
    int row = (s.Y + Camera.Y - 16) / 32;
    EXPECT_TRUE(column >= 0 && column <= 2) << viewRight;
    EXPECT_EQ((s.Y + Camera.Y - 16) % 32, 0);
    EXPECT_TRUE(row >= 0 && row <= 9);
    if (column == 1) middleRows.insert(row);
    else outerCells.insert(column * 10 + row);
  }
  for (int row : middleRows) {
    EXPECT_FALSE(outerCells.count(row)) << row;
    EXPECT_FALSE(outerCells.count(20 + row)) << row;
  }
  // 0 wide at set-up... 128 after 16 frames.
  RunTraceFrame(0);
  int widthAfter = -1;
  for (int f = 0; f < 20; f++) RunTraceFrame(0);
  widthAfter = EnemyShotTable[screws[0]].Width;
  EXPECT_EQ(widthAfter, 128);
  // The drop: v = 7 - 28 × 0.25 + 8 = 8 at full hit points, 32-pixel steps.
  ASSERT_TRUE(RunUntil([&] { return e.State == 18; }, 100, 0));
  EXPECT_DOUBLE_EQ(LiftBossFallSpeed, 8.0);
  EXPECT_DOUBLE_EQ(e.SpeedY, 8.0);
  std::vector<int> visited{18};
  for (int f = 0; f < 600 && e.State != 5; f++) {
    RunTraceFrame(0);
    if (e.State == 18 && visited.back() == 19) {
      // The slide ends after its fourth step boundary; the drop goes on
      // with a distance of 2v.
      EXPECT_EQ(e.SubCounter, 4);
      EXPECT_DOUBLE_EQ(LiftBossStepDistance, 16.0);
    }
    if (e.State != visited.back()) visited.push_back(e.State);
    if (e.State == 18 || e.State == 19) {
      EXPECT_LE(LiftBossStepDistance, 32.0);
      EXPECT_GE(e.SubCounter, 0);
    }
  }
  EXPECT_EQ(visited.back(), 5);
  EXPECT_NE(std::find(visited.begin(), visited.end(), 19), visited.end());  // slid past a screw
  EXPECT_EQ(visited[visited.size() - 2], 20);
  // Rising, the screws withdraw and leave.
  ASSERT_TRUE(RunUntil([&] { return LiveShots(1100).empty(); }, 40, 0));
}

TEST_F(FortressLiftTest, TheDropSpeedGrowsAsTheBossIsHurt) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_TRUE(RunUntil([&] { return e.State == 12; }, 4000, 0));
  // Hit points by hand: the fight cannot bring the lift to 1 (the shots of
  // keys that do not jump pass under its narrow second box, the only place
  // it takes damage). Fought from here, every script of the harness dies
  // with the lift far from it: the fight keys on frame 954 (the lift at 28),
  // turned toward it on 2515 (27), the rapid keys on 1855 (28), firing where
  // the player stands on 1005 (28), jumping 20 frames in 44 on 2375 (24)
  // and 6 in 16 on 2544 (20), a still player on 2540 (28); measured by
  // DISABLED_MeasureEachScriptsDeath, below.
  e.HitPoints = 1;
  ASSERT_TRUE(RunUntil([&] { return e.State == 18; }, 100, 0));
  EXPECT_DOUBLE_EQ(LiftBossFallSpeed, 14.75);  // 7 - 0.25 + 8
  // 14.75, 29.5, then 2.5 to close the step at exactly 32.
  EXPECT_DOUBLE_EQ(LiftBossStepDistance, 14.75);
}

// In the story the music waits for the talk: it starts once, in the frame
// of state 400 that finds the talk over, and not in the entrance.
TEST_F(FortressLiftTest, StoryModeTalksAndTheBeatenLiftHandsOver) {
  Start(1, WriteLiftMusicFixtures);
  ASSERT_EQ(IntroTalkFlag, 1);
  const EnemySlot &e = EnemyTable[boss];
  bool talked = false;
  std::vector<int> musicStates;  // the boss's state before each frame that started the music
  for (int frame = 0; frame < 4000 && GamePhase != 50; frame++) {
    int track = BgmHandle, state = e.State;
    RunTraceFrame(e.State == 400 && frame % 8 == 0 ? KeyJumpBit | KeyShotBit : 0);
    if (GetPendingTalk() == 14) talked = true;
    if (BgmHandle != track) musicStates.push_back(state);
  }
  EXPECT_EQ(musicStates, std::vector<int>{400});
  ASSERT_EQ(GamePhase, 50);
  EXPECT_TRUE(talked);
  EXPECT_EQ(IntroTalkFlag, 0);
  ASSERT_TRUE(RunUntil([&] { return e.State == 1; }, 200, 0));
  // Hit points by hand: the fight cannot beat the lift (the shots of keys
  // that do not jump pass under its narrow second box, the only place it
  // takes damage). Fought from here, every script of the harness dies with
  // the lift far from beaten: the fight keys on frame 1488 (the lift at 27),
  // turned toward it on 1197 (28), the rapid keys on 1373 (28), firing where
  // the player stands on 1452 (28), jumping 20 frames in 44 on 2652 (24) and
  // 6 in 16 on 1032 (26), a still player on 2592 (28); measured by
  // DISABLED_MeasureEachScriptsDeath, below. The last hit is a shot into
  // that box.
  EnemyTable[boss].HitPoints = 1;
  ClearPlayerShots();
  MakePlayerShot(0, 0, e.X + 80, e.Y + 76, 4, 0, 0);
  bool silhouette = false;
  for (int frame = 0; frame < 2000 && PlayerRecord.PlayState != 4; frame++) {
    RunTraceFrame(0);
    if (FindLiveEnemyShot(1099) >= 0) silhouette = true;
  }
  EXPECT_TRUE(silhouette);
  EXPECT_EQ(PlayerRecord.PlayState, 4);
}

TEST_F(FortressLiftTest, RecordedFightReplaysFrameForFrame) {
  std::vector<unsigned> keys;
  for (int i = 0; i < 1200; i++) keys.push_back(i % 30 < 5 ? KeyShotBit : (i % 90 < 40 ? KeyRightBit : KeyLeftBit));
  std::vector<TraceFrame> first;
  ASSERT_NO_FATAL_FAILURE(boss_harness::ExpectRunReplays([this] { Start(0); }, keys, &first));
  EXPECT_GT(first.back().RandomDraws, 8u);
}

// The figures of the hit-point holds above: from the first screws (state
// 12, outside the story) and from the story's first hover (state 1, after
// the talk), each script of the harness and a still player fight the lift
// on the player's own life until it runs out (or the lift comes to 1 or is
// beaten). Per script: the frame the life ran out, counted from 0 at that
// point, and the lift's hit points then.
const boss_harness::FigureTable LiftFigures = {
    {"screws: fight keys", "died", {954, 28}},
    {"screws: fight keys turned", "died", {2515, 27}},
    {"screws: rapid keys", "died", {1855, 28}},
    {"screws: firing where the player stands", "died", {1005, 28}},
    {"screws: jumping 20 in 44", "died", {2375, 24}},
    {"screws: jumping 6 in 16", "died", {2544, 20}},
    {"screws: standing still", "died", {2540, 28}},
    {"story hover: fight keys", "died", {1488, 27}},
    {"story hover: fight keys turned", "died", {1197, 28}},
    {"story hover: rapid keys", "died", {1373, 28}},
    {"story hover: firing where the player stands", "died", {1452, 28}},
    {"story hover: jumping 20 in 44", "died", {2652, 24}},
    {"story hover: jumping 6 in 16", "died", {1032, 26}},
    {"story hover: standing still", "died", {2592, 28}},
};

TEST_F(FortressLiftTest, DISABLED_MeasureEachScriptsDeath) {
  boss_harness::FigureTable measured;
  for (int story : {0, 1}) {
    for (const boss_harness::NamedScript &script : boss_harness::MeasuredScripts()) {
      Start(story, story ? WriteLiftMusicFixtures : WriteLiftFixtures);
      const EnemySlot &e = EnemyTable[boss];
      if (story) {
        for (int frame = 0; frame < 4000 && GamePhase != 50; frame++)
          RunTraceFrame(e.State == 400 && frame % 8 == 0 ? KeyJumpBit | KeyShotBit : 0);
        ASSERT_TRUE(RunUntil([&] { return e.State == 1; }, 200, 0));
      } else {
        ASSERT_TRUE(RunUntil([&] { return e.State == 12; }, 4000, 0));
      }
      boss_harness::FightEnd end = boss_harness::FightOnOwnLife(
          [&](int frame) { return script.Keys(boss, frame); },
          [&] { return e.HitPoints <= 1 || PlayerRecord.PlayState == 4; }, 8000);
      measured.push_back({std::string(story ? "story hover: " : "screws: ") + script.Name, end.Outcome(),
                          {(double)end.LastFrame(), (double)e.HitPoints}});
      boss_harness::EndBossRoom();
    }
  }
  boss_harness::ExpectFigures(LiftFigures, measured);
}

}  // namespace
