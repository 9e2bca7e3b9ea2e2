// The time-stop boss (10700) met through the real main loop: the knife line
// and dash-in of its entrance, the time stop (world stop, swapped
// backgrounds, paused rain) and its resumption into a walk, its fight
// against a player who stands, jumps and fires weapon 0, its ending in death
// rings or through the visitor scene (10750), its victory pose and a
// replayed fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/main_loop.h"
#include "frame/random.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"
#include "support/sound_pan.h"
#include "frame/sound.h"
#include "boss_fight_harness.h"
#include "enemy/enemy_dispatch.h"
#include "frame/input.h"

namespace time_stop_boss_test {
namespace {

using namespace boss_harness;

void WriteTimeStopTalks() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt", "*ズィヒテボス前 あ @c @end\n" + TalkScriptText() +
                                                 "*ズィヒテ戦闘後 あ @flag 0 1 @stop 50 = 1 い @c @flag 1 1 "
                                                 "@stop 51 = 1 @end\n");
}

// The same for the second character, whose talks are read from her own
// script.
void WriteSecondCharacterTimeStopTalks() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk_dudiri.txt", "*ズィヒテボス前 あ @c @end\n*ズィヒテ戦闘後 い @c @end\n");
}

class TimeStopBossTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StoryMode = 0;
    ThunderOn = 0;
    WorldStopFlag = 0;
    for (int &loaded : BossAssetLoaded) loaded = 0;
    StopTraceStage();
  }
  void Start(bool story = false) {
    StartBossRoom(10700, 7, story, WriteTimeStopTalks);
  }
};

TEST_F(TimeStopBossTest, DashesInBehindItsKnifeLineLandsAndStopsTimeUntil21FramesAfterLanding) {
  Start();
  ASSERT_TRUE(RunUntil([] { return FindType(10700) >= 0 && EnemyTable[FindType(10700)].State != 0; }, 300));
  int s = FindType(10700);
  const EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.X + e.Width + (int)Camera.X, 0);  // just left of the view
  std::vector<int> states{e.State};
  int lines = 0;
  for (int i = 0; i < 2000 && GamePhase != 50; i++) {
    RunTraceFrame(0);
    if (e.State != states.back()) states.push_back(e.State);
    if (e.State == 11) lines = std::max(lines, [] {
      int n = 0;
      for (const ShotSlot &shot : EnemyShotTable) n += shot.FreeFlag == 0 && shot.Kind == 708;
      return n;
    }());
  }
  EXPECT_EQ(states, (std::vector<int>{36, 11, 6, 3, 400, 2}));
  EXPECT_EQ(lines, 5);
  EXPECT_EQ(e.Y + e.BoxBottom, 384);
  EXPECT_EQ(e.X + e.Width + (int)Camera.X, 608);
  // The player keeps away: the first stand chooses the time stop. The shot
  // is held through the stand.
  ThunderOn = 1;
  for (int i = 0; i < 600 && e.State != 4; i++) RunTraceFrame(e.State == 1 ? (unsigned)KeyShotBit : 0u);
  ASSERT_EQ(e.State, 4);
  int background = BackgroundLayer[BackgroundFar].Graphic, twin = TimeStopBackdrop;
  RunTraceFrame(KeyShotBit);  // the shot held as time stops keeps the weapon quiet
  EXPECT_EQ(PlayerRecord.ShotHeldInDoor, 1);
  EXPECT_EQ(PlayerRecord.InputLocked, 1);
  EXPECT_EQ(PlayerRecord.FreezeState, 2);
  EXPECT_EQ(WorldStopFlag, 1);
  EXPECT_EQ(e.LingerCounter, -1);
  EXPECT_EQ(e.BossScratchFlag, 1);
  EXPECT_EQ(BackgroundLayer[BackgroundFar].Graphic, twin);
  EXPECT_EQ(TimeStopBackdrop, background);
  ASSERT_TRUE(RunUntil([&] { return e.State == 12; }, 300));
  // State 12 lasts 21 frames: time resumes at the end of the 21st (timer 20).
  for (int t = 0; t < 20; t++) {
    RunTraceFrame(0);
    EXPECT_EQ(WorldStopFlag, 1) << t;
  }
  RunTraceFrame(0);  // timer 20
  EXPECT_EQ(WorldStopFlag, 0);
  EXPECT_EQ(PlayerRecord.FreezeState, 1);
  EXPECT_EQ(BackgroundLayer[BackgroundFar].Graphic, background);
  EXPECT_EQ(PlayerRecord.ShotHeldInDoor, 1);
  EXPECT_EQ(PlayerRecord.InputLocked, 1);
  EXPECT_EQ(e.BossScratchFlag, 0);
  EXPECT_EQ(e.LingerCounter, 0);
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.StateTimer, 100);
  ASSERT_TRUE(RunUntil([&] { return e.State != 1; }, 100));
  EXPECT_EQ(e.State, 5);  // the walk at timer 121
  // The thaw released the weapon.
  EXPECT_EQ(PlayerRecord.ShotHeldInDoor, 0);
  EXPECT_EQ(PlayerRecord.InputLocked, 0);
  // Only a held shot keeps the weapon quiet: one pressed on the very frame
  // that time stops does not.
  for (int button : {ButtonStatePressed, ButtonStateHeld}) {
    EnemyTable[s].State = 4;
    EnemyTable[s].StateTimer = 0;
    PlayerRecord.FreezeState = 0;
    PlayerRecord.ShotHeldInDoor = 0;
    FrameButtons[ButtonShot] = button;
    UpdateStageBosses(s, 10700, 0, 0);
    EXPECT_EQ(PlayerRecord.FreezeState, 2) << button;
    EXPECT_EQ(PlayerRecord.ShotHeldInDoor, button == ButtonStateHeld ? 1 : 0) << button;
  }
  FrameButtons[ButtonShot] = 0;
}

TEST_F(TimeStopBossTest, KnifeFansNeverThrowTheStraightKnifeTwiceInARowNorLate) {
  Start();
  ASSERT_TRUE(RunUntil([] { return GamePhase == 50; }, 2000));
  int s = FindType(10700);
  const EnemySlot &e = EnemyTable[s];
  int fans = 0;
  // The player, firing nothing, walks to and fro between the fans and stands
  // in them: its life lasts four, and the count stops when it runs out.
  for (int i = 0; i < 4000 && fans < 6 && PlayerRecord.Life > 0; i++) {
    if (e.State == 2 && e.StateTimer == 0) {
      fans++;
      int last = 0;
      for (int t = 0; t < 93; t++) {
        int timer = e.StateTimer;
        RunTraceFrame(0);
        if (timer % 18 == 0 && !e.PinchReached) {
          EXPECT_FALSE(e.Parent == 700 && last == 700);
          if (timer > 30) {
            EXPECT_NE(e.Parent, 700);
          }
          EXPECT_GE(e.Parent, 700);
          EXPECT_LE(e.Parent, 704);
          last = e.Parent;
        }
        if (e.State != 2) break;
      }
    } else {
      RunTraceFrame(i % 200 < 100 ? (unsigned)KeyRightBit : (unsigned)KeyLeftBit);
    }
  }
  EXPECT_GE(fans, 2);
}

// In its pinch each knife of a fan sounds "metal00.wav" at the boss (its
// screen centre less 320) on the timers that are multiples of 18, and the
// re-throw two frames later sounds it centred (pan 0) wherever it stands.
TEST_F(TimeStopBossTest, InItsPinchTheKnifeSoundsAtTheBossAndItsReThrowCentred) {
  ASSERT_NO_FATAL_FAILURE(StartBossRoomWithFixtures(10700, 7, false, [] {
    WriteTimeStopTalks();
    WriteSoundFixture("metal00.wav");
  }));
  ASSERT_NE(SoundMetal00, -1);
  ASSERT_TRUE(RunUntil([] { return GamePhase == 50; }, 2000));
  const EnemySlot &e = EnemyTable[FindType(10700)];
  ASSERT_TRUE(WearDownTo(FindType(10700), 14, 5000));
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 2 && e.StateTimer == 0 && e.PinchReached == 1; }, 4000,
                            KeyRightBit));
  std::vector<HeardPlay> expected;
  std::vector<HeardPlay> heard = RecordPlays(&SoundMetal00, 93, [&](int frame) {
    int t = e.StateTimer;
    ASSERT_EQ(t, frame - 1);
    if (t % 18 == 0) expected.push_back({frame, e.X + e.Width / 2 + (int)Camera.X - 320});
    if (t % 18 == 2) expected.push_back({frame, 0});
    RunTraceFrame(0);
    ASSERT_EQ(e.State, 2) << frame;
  });
  ASSERT_EQ(expected.size(), 12u);  // timers 0, 2, 18, 20, ..., 90, 92
  EXPECT_NE(expected[0].Pan, 0);    // the boss away from the view's centre: the two kinds are told apart
  EXPECT_EQ(heard, expected);
}

// The boss's room on chip sheet 7, whose rain loop the pinch starts: looped
// from 0.01 and faded by 0.01 a frame to 0.6 (59 steps, held there after).
// The time stop's first frame pauses it (thunder is on from the pinch), and
// the frame that resumes time, 21 frames into state 12, resumes it looped.
void WriteTimeStopRainFixtures() {
  WriteTimeStopTalks();
  WriteSoundFixture("rain_loop.wav");
}

TEST_F(TimeStopBossTest, ThePinchStartsTheRainLoopWhichTheTimeStopPausesAndItsResumePlaysAgain) {
  StageDescription stage = BossRoomStage(12);
  stage.ObjectCells = {{9, 12, 10700}};
  stage.ChipSheet = 7;
  SetTraceFixtureWriter(WriteTimeStopRainFixtures);
  ASSERT_GT(StartTraceStage(stage, 7), 0);
  SetTraceFixtureWriter(nullptr);
  const int loop = *AmbientLoopSound();
  ASSERT_GE(loop, 0);
  int s = WaitForBossFight(10700);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(IsSoundPlayingNow(loop), 0);
  // Worn down by the fight keys until the loop starts.
  int frame = 0;
  for (; frame < 5000 && IsSoundPlayingNow(loop) == 0; frame++) {
    RunTraceFrame(FightKeysTowards(s, frame));
    ASSERT_FALSE(PlayerFellInFight(s, frame));
  }
  // It starts with the pinch (half of the 28 hit points), at 0.01, time running.
  ASSERT_EQ(IsSoundPlayingNow(loop), 1);
  EXPECT_EQ(e.HitPoints, 14);
  EXPECT_EQ(WorldStopFlag, 0);
  EXPECT_EQ(GetSoundEffectVolume(loop), 0.01f);
  EXPECT_EQ(ThunderOn, 1);
  RunUntilAlive([] { return false; }, 70);
  EXPECT_EQ(IsSoundPlayingNow(loop), 1);
  EXPECT_EQ(GetSoundEffectVolume(loop), 0.6f);
  // The player stands until the boss stops time.
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 4 && e.StateTimer == 0; }, 3000));
  EXPECT_EQ(IsSoundPlayingNow(loop), 1);
  RunTraceFrame(0);  // the time stop's first frame
  ASSERT_EQ(WorldStopFlag, 1);
  EXPECT_EQ(e.BossScratchFlag, 1);
  EXPECT_EQ(IsSoundPlayingNow(loop), 0);
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 12; }, 300));
  for (int t = 0; t < 20; t++) {
    RunTraceFrame(0);
    EXPECT_EQ(IsSoundPlayingNow(loop), 0) << t;
  }
  RunTraceFrame(0);  // timer 20: time resumes
  EXPECT_EQ(WorldStopFlag, 0);
  EXPECT_EQ(IsSoundPlayingNow(loop), 1);
  RunTraceHeld(0, 10);
  EXPECT_EQ(IsSoundPlayingNow(loop), 1);  // looped, not once
}

TEST_F(TimeStopBossTest, IsBeatenToTheWeaponGetInDeathRingsOrAfterItsVisitorScene) {
  for (bool story : {false, true}) {
    SCOPED_TRACE(story ? "story" : "plain");
    Start(story);
    int s = WaitForBossFight(10700);
    ASSERT_EQ(GamePhase, 50);
    bool visitor = false;
    // Won on the player's own life by the rapid keys: the weapon get after
    // 878 frames, or 911 in story mode (lowest life 25 in both).
    std::vector<int> states =
        FightToWeaponGet(s, RapidFightKeysTowards, [&] { visitor = visitor || FindType(10750) >= 0; });
    EXPECT_EQ(CurrentScene, 14);
    EXPECT_EQ(BossDefeatedFlag[5], 1);
    EXPECT_TRUE(Contains(states, 2));
    EXPECT_TRUE(Contains(states, 4));
    EXPECT_TRUE(Contains(states, 411));
    EXPECT_EQ(visitor, story);
    if (story) {
      for (int st : {412, 413, 414, 415, 416, 417, 305}) EXPECT_TRUE(Contains(states, st)) << st;
    } else {
      EXPECT_TRUE(Contains(states, 9));
    }
    StopTraceStage();
  }
}

TEST_F(TimeStopBossTest, AFightReplaysAndALostOneEndsInTheVictoryPose) {
  auto record = [this] { return RecordFight([this] { Start(); }, 1600); };
  std::vector<TraceFrame> first = record();
  StopTraceStage();
  WorldStopFlag = 0;
  std::vector<TraceFrame> second = record();
  ASSERT_NO_FATAL_FAILURE(ExpectSameTrace(first, second));
  StopTraceStage();
  WorldStopFlag = 0;
  // Lost: from a fresh start the player walks to and fro without firing
  // until the knife fans have taken its life.
  Start();
  ASSERT_TRUE(RunUntil([] { return GamePhase == 50; }, 2000));
  int s = FindType(10700);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  for (int i = 0; i < 5000 && PlayerRecord.Life > 0; i++)
    RunTraceFrame(i % 200 < 100 ? (unsigned)KeyRightBit : (unsigned)KeyLeftBit);
  ASSERT_LE(PlayerRecord.Life, 0);
  ASSERT_TRUE(RunUntil([&] { return e.State == 8 && e.StateTimer == 61; }, 400));
  EXPECT_EQ(e.Pose, 0);
  EXPECT_EQ(e.Frame, 2);
}

// Beaten by the second character with talks on, the boss has no visitor: it
// lands its defeat in 411 (pose 3, frame 0, beaten flag 6 set), and once the
// player stands it faces her, she faces it, talk 1070 is asked for, she is
// held and it waits in 600. On the frame the talk is over it warps out in
// 601 from timer 0: pose 5 frame 2 on its first frame, frame 1 on its third
// (timer 2), frame 0 on its seventh (timer 6), and from the eleventh (timer
// 10) it rises 16 pixels a frame; the frame that takes its bottom above the
// view finishes the fight (hidden, GamePhase 100). With talks on the phase
// then skips to the 210s and counts on to 260, where the stage is cleared
// (PlayState 4) with the player on the ground, and the clear of stage 7
// hands over to the weapon get (scene 14).
TEST_F(TimeStopBossTest, TheSecondCharacterBeatsItToATalkAndAWarpOutWithoutItsVisitor) {
  StartSecondCharacterBossRoom(10700, 7, true, WriteSecondCharacterTimeStopTalks);
  ASSERT_EQ(CharacterMode, 1);
  int s = WaitForBossFight(10700);
  ASSERT_GE(s, 0);
  ASSERT_EQ(GamePhase, 50);
  const EnemySlot &e = EnemyTable[s];
  std::vector<int> states{e.State};
  bool visitor = false;
  auto step = [&](unsigned keys) {
    if (PlayerRecord.Life <= 0) ADD_FAILURE() << "the player's life ran out";  // nothing tops it up
    RunTraceFrame(keys);
    if (e.State != states.back()) states.push_back(e.State);
    visitor = visitor || FindType(10750) >= 0;
  };
  for (int frame = 0; frame < 3000 && e.State != 411; frame++) step(FightKeys(frame));
  ASSERT_EQ(e.State, 411);
  EXPECT_EQ(e.Pose, 3);
  EXPECT_EQ(e.Frame, 0);
  EXPECT_EQ(BossDefeatedFlag[5], 1);
  // 411 until she stands, then 600 with the talk asked for.
  for (int frame = 0; frame < 600 && e.State == 411; frame++) step(0);
  ASSERT_EQ(e.State, 600);
  EXPECT_EQ(PlayerRecord.MoveMode, MoveModeGround);
  EXPECT_EQ(GetPendingTalk(), 1070);
  EXPECT_EQ(PlayerRecord.PlayerHold, 1);
  bool bossRight = e.X + e.Width / 2 > PlayerRecord.X + PlayerRecord.Width / 2;
  EXPECT_EQ(PlayerRecord.Facing, bossRight ? 1 : 0);
  EXPECT_EQ(e.Facing, bossRight ? 0 : 1);
  // The talk is read on; the boss waits in 600 until it is over.
  for (int frame = 0; frame < 3000 && GetPendingTalk() != -1; frame++) {
    ASSERT_EQ(e.State, 600);
    step(frame % 8 == 0 ? (unsigned)KeyJumpBit : 0u);
    if (GetPendingTalk() != -1) {
      ASSERT_EQ(e.State, 600);
      ASSERT_EQ(PlayerRecord.PlayerHold, 1);
    }
  }
  ASSERT_EQ(GetPendingTalk(), -1);
  ASSERT_EQ(e.State, 601);
  EXPECT_EQ(e.StateTimer, 0);
  EXPECT_EQ(GamePhase, 99);
  int y = e.Y, cameraY = (int)Camera.Y;
  int w = 0;
  while (GamePhase == 99 && w < 200) {
    step(0);
    w++;
    ASSERT_EQ(e.State, 601);
    ASSERT_EQ(e.StateTimer, w);
    if (w == 1) { EXPECT_EQ(e.Pose, 5); }
    int frame = w < 3 ? 2 : (w < 7 ? 1 : 0);
    ASSERT_EQ(e.Frame, frame) << w;
    int expectedY = w < 11 ? y : y - 16 * (w - 10);
    ASSERT_EQ(e.Y, expectedY) << w;
    if (expectedY + 96 + cameraY >= 0) { ASSERT_EQ(GamePhase, 99) << w; }
  }
  // Finished on the first frame that took its bottom above the view.
  EXPECT_LT(e.Y + 96 + cameraY, 0);
  EXPECT_GE(e.Y + 16 + 96 + cameraY, 0);
  EXPECT_EQ(GamePhase, 100);
  EXPECT_EQ(e.Hidden, 1);
  std::vector<int> phases;
  for (int frame = 0; frame < 200 && PlayerRecord.PlayState != 4; frame++) {
    step(0);
    phases.push_back(GamePhase);
  }
  ASSERT_EQ(PlayerRecord.PlayState, 4);
  ASSERT_FALSE(phases.empty());
  EXPECT_GE(phases.front(), 210);
  for (size_t i = 1; i < phases.size(); i++)
    EXPECT_EQ(phases[i], std::min(phases[i - 1] + 1, 260)) << i;
  EXPECT_EQ(phases.back(), 260);
  for (int frame = 0; frame < 3000 && CurrentScene != 14; frame++) step(0);
  EXPECT_EQ(CurrentScene, 14);
  EXPECT_FALSE(visitor);
  for (int st : {9, 412, 413, 414, 415, 416, 417, 501}) EXPECT_FALSE(Contains(states, st)) << st;
  EndBossRoom();
}

}  // namespace
}  // namespace time_stop_boss_test
