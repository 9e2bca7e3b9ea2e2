// Where the bosses' sounds are heard, through the real main loop: a sound
// named with a place (at the boss) is panned by that place's screen x less
// 320; a bare sound plays centred (pan 0). A pan marker set on the sound
// before a frame is replaced only when the sound plays in that frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/fortress_bosses.h"
#include "boss_fight_harness.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "scene/talk_fixture.h"
#include "stage/boss_event.h"
#include "stage/player.h"
#include "stage/stage_load.h"
#include "support/trace.h"
#include "tools/sound_fixtures.h"

namespace sound_position_test {
namespace {

using namespace boss_harness;

constexpr int Marker = 7777;

void WriteSound(const std::string &name) {
  std::filesystem::create_directories("data/sound");
  ASSERT_TRUE(WriteWavFixture("data/sound/" + name, 8000, 1, 16, MakeLevelSamples(800, 0.05f)));
}

// One frame; the sound's pan when it played in it, else Marker.
int PanOfFrame(int handle, unsigned keys = 0) {
  SetSoundPan(Marker, handle);
  RunTraceFrame(keys);
  return GetSoundPan(handle);
}

// The boss's centre less 320: its pan "at the boss".
int BossPan(const EnemySlot &e) { return e.X + e.Width / 2 + (int)Camera.X - 320; }

class SoundPositionTest : public ::testing::Test {
 protected:
  void TearDown() override {
    BossRushRoom = 0;
    LoadBossAssets(-1, 0);
    EndBossRoom();
  }
};

// The lift boss's shaft (as the lift tests have it) with "sha.wav": its
// entrance plays it panned at the boss (state 6, timers 140 to 199 that are
// multiples of 6); the step boundaries of its drop (18) and slide (19) play
// it centred. Watched from the set-up to the first rise (state 5), without a
// shot fired:
// - the entrance: the multiples of 6 from 144 to 198, each read on two
//   frames (the entrance's timer counts on every second frame): 20 plays;
// - the drop: the boss hovers with its bottom at screen y 72 (it sinks 4 a
//   frame from 192 above the view while the bottom is at most 68), world y
//   -104 with the camera at -16, and comes to rest on the floor (world 384)
//   with its box bottom 150 below its y: at 234, 338 pixels down. At 28 hit
//   points v = 7 - 28 x 0.25 + 8 = 8, and a boundary comes after every 32
//   pixels of the fall (a slide moves it sideways only: the frame that finds
//   a screw and the slide's last frame each fall 8, and the step distance
//   goes on from 16), so 338 / 32 gives ten boundaries;
// - each slide: its four boundaries, the fourth ending it.
// How many slides the drop makes is not fixed here: it follows the rows of
// the eight screws, drawn by GetRandom at a point of the draw sequence that
// every draw of the run before them decides.
void WriteLiftSounds() {
  WriteTalkFixtures();
  WriteSound("sha.wav");
  WriteSound("neji.wav");
}

// The shaft started and the lift boss set up.
void StartLiftShaft() {
  StageDescription stage = FlatStage(20);
  stage.ObjectCells = {{3, 8, 11100}, {3, 15, 11110}};
  SetTraceFixtureWriter(WriteLiftSounds);
  ASSERT_GT(StartTraceStage(stage, 1), 0);
  SetTraceFixtureWriter(nullptr);
  ASSERT_TRUE(RunUntil([] { return FindType(11100) >= 0 && EnemyTable[FindType(11100)].State != 0; }, 50, 0));
  ASSERT_NE(*StageSound("sha.wav"), -1);
}

TEST_F(SoundPositionTest, TheLiftBossStepsAreCentredAndItsEntranceIsAtTheBoss) {
  ASSERT_NO_FATAL_FAILURE(StartLiftShaft());
  const EnemySlot &e = EnemyTable[FindType(11100)];
  int sha = *StageSound("sha.wav");
  int entrance = 0, drop = 0;
  std::vector<int> slides;  // the plays of each slide
  int lastState = e.State;
  for (int frame = 0; frame < 5000 && e.State != 5; frame++) {
    int state = e.State;
    if (state == 19 && lastState != 19) slides.push_back(0);
    lastState = state;
    int expected = BossPan(e);
    int pan = PanOfFrame(sha);
    if (pan == Marker) continue;
    if (state == 6) {
      entrance++;
      EXPECT_EQ(pan, expected) << frame;
      EXPECT_NE(pan, 0);
    } else if (state == 18 || state == 19) {
      (state == 18 ? drop : slides.back())++;
      EXPECT_EQ(pan, 0) << "state " << state << " frame " << frame;
    }
  }
  ASSERT_EQ(e.State, 5);
  EXPECT_EQ(entrance, 20);
  EXPECT_EQ(drop, 10);
  for (int plays : slides) EXPECT_EQ(plays, 4);
  // Not a count the rules fix: without a slide the centred slide steps would
  // go unseen (the shaft as placed has screws beside the boss's column).
  EXPECT_FALSE(slides.empty());
}

// The entrance's timer counts in the entrance's first standing frame and in
// every second one after it, so standing frame k reads k / 2 (integer
// halves). The sound comes in both frames of each timer value 144, 150, ...,
// 198: frames 288 and 289, 300 and 301, ..., 396 and 397; frame 400 reads
// 200 and ends the entrance. The arrow controller, which runs after the boss
// in each frame, sees the boss's timer once that frame has counted it:
// ceil(k / 2), 80 after frames 159 (79 read, then counted) and 160 (80 read,
// not counted); it plays "neji.wav" centred in both. The player stands from
// the boss's set-up on.
TEST_F(SoundPositionTest, TheLiftBossEntranceTimerCountsOnEverySecondFrame) {
  ASSERT_NO_FATAL_FAILURE(StartLiftShaft());
  const EnemySlot &e = EnemyTable[FindType(11100)];
  int sha = *StageSound("sha.wav"), neji = *StageSound("neji.wav");
  ASSERT_NE(neji, -1);
  ASSERT_EQ(PlayerRecord.MoveMode, MoveModeGround);
  std::vector<int> plays, nejiPlays;
  int ended = -1;
  for (int k = 1; k <= 1000 && ended < 0; k++) {
    SetSoundPan(Marker, neji);
    if (PanOfFrame(sha) != Marker) plays.push_back(k);
    int nejiPan = GetSoundPan(neji);
    if (nejiPan != Marker) {
      nejiPlays.push_back(k);
      EXPECT_EQ(nejiPan, 0) << k;
    }
    ASSERT_EQ(PlayerRecord.MoveMode, MoveModeGround) << k;
    if (e.State != 6) ended = k;
  }
  std::vector<int> expected;
  for (int t = 144; t <= 198; t += 6) {
    expected.push_back(2 * t);
    expected.push_back(2 * t + 1);
  }
  ASSERT_EQ(expected.size(), 20u);
  EXPECT_EQ(plays, expected);
  EXPECT_EQ(nejiPlays, (std::vector<int>{159, 160}));
  EXPECT_EQ(ended, 400);
  EXPECT_EQ(e.State, 400);
}

// The time-stop boss's dash in (state 6): "s004.wav" at the boss as it sets
// off (phase 0), and bare when it drops from the top of the screen (phase 2
// to 3): centred.
void WriteTimeStopSounds() {
  WriteTalkFixtures();
  WriteSound("s004.wav");
}

TEST_F(SoundPositionTest, TheTimeStopBossDropsInCentredAfterDashingInAtItself) {
  StartBossRoomWithFixtures(10700, 7, false, WriteTimeStopSounds);
  int s004 = *StageSound("s004.wav");
  ASSERT_NE(s004, -1);
  ASSERT_TRUE(RunUntil([] { return FindType(10700) >= 0; }, 200, 0));
  const EnemySlot &e = EnemyTable[FindType(10700)];
  std::vector<int> phases;
  for (int frame = 0; frame < 2000 && GamePhase != 50; frame++) {
    int state = e.State, phase = e.SubCounter;
    int expected = BossPan(e);
    int pan = PanOfFrame(s004, frame % 8 == 0 ? (unsigned)KeyJumpBit : 0u);
    if (pan == Marker || state != 6) continue;
    phases.push_back(phase);
    EXPECT_EQ(pan, phase == 0 ? expected : 0) << "phase " << phase;
    if (phase == 0) { EXPECT_NE(pan, 0); }
  }
  EXPECT_EQ(phases, (std::vector<int>{0, 2}));
}

// The bomb boss's double throw (state 7) sets its bomb "at the boss"; its
// pinch attack (state 4) plays the same "bom_set.wav" bare: centred. Each
// plays it once, at its timer 40. Two watched fights from their start: one
// without a shot to the end of the first double throw; one in which the
// player's shots wear the boss down to its pinch (14 hit points), then
// without a shot to the end of its first pinch attack. (One fight does not
// serve both: by the end of the unhurt boss's first double throw the player
// has 12 of 28 life left, and the fight keys then fall with the boss at 25
// hit points, before the pinch.)
void WriteBombSounds() {
  WriteTalkFixtures();
  WriteSound("bom_set.wav");
}

TEST_F(SoundPositionTest, TheBombBossSetsItsPinchBombCentredAndItsDoubleThrowAtItself) {
  int doubles = 0, pinch = 0, others = 0;
  // Watches frames without a shot until a visit of `state` of the boss in
  // slot `s` has ended; the player's life must last until then (in the
  // second fight it runs out on the pinch attack's last frame, the one that
  // starts the charge).
  auto watchTo = [&](int s, int state) {
    const EnemySlot &e = EnemyTable[s];
    bool seen = false;
    for (int frame = 0; frame < 3000; frame++) {
      int before = e.State;
      if (seen && before != state) return true;
      seen = seen || before == state;
      int expected = BossPan(e);
      int pan = PanOfFrame(SoundBomSet);
      if (PlayerRecord.Life <= 0 && (!seen || e.State == state)) {
        ADD_FAILURE() << "the player's life ran out on frame " << frame;
        return false;
      }
      if (pan == Marker) continue;
      if (before == 4) {
        pinch++;
        EXPECT_EQ(pan, 0) << frame;
      } else if (before == 7) {
        doubles++;
        EXPECT_EQ(pan, expected) << frame;
      } else {
        others++;
      }
    }
    return false;
  };
  StartBossRoomWithFixtures(10300, 3, false, WriteBombSounds);
  int s = WaitForBossFight(10300);
  ASSERT_GE(s, 0);
  ASSERT_NE(SoundBomSet, -1);
  ASSERT_TRUE(watchTo(s, 7));
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(pinch, 0);
  EXPECT_EQ(others, 0);
  LoadBossAssets(-1, 0);
  EndBossRoom();

  doubles = 0;
  StartBossRoomWithFixtures(10300, 3, false, WriteBombSounds);
  s = WaitForBossFight(10300);
  ASSERT_GE(s, 0);
  ASSERT_TRUE(WearDownTo(s, 14, 6000));
  ASSERT_TRUE(watchTo(s, 4));
  EXPECT_EQ(pinch, 1);
  EXPECT_EQ(others, 0);
}

}  // namespace
}  // namespace sound_position_test
