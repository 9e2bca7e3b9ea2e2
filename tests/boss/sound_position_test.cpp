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
// it centred.
void WriteLiftSounds() {
  WriteTalkFixtures();
  WriteSound("sha.wav");
}

TEST_F(SoundPositionTest, TheLiftBossStepsAreCentredAndItsEntranceIsAtTheBoss) {
  StageDescription stage = FlatStage(20);
  stage.ObjectCells = {{3, 8, 11100}, {3, 15, 11110}};
  SetTraceFixtureWriter(WriteLiftSounds);
  ASSERT_GT(StartTraceStage(stage, 1), 0);
  SetTraceFixtureWriter(nullptr);
  ASSERT_TRUE(RunUntil([] { return FindType(11100) >= 0 && EnemyTable[FindType(11100)].State != 0; }, 50, 0));
  const EnemySlot &e = EnemyTable[FindType(11100)];
  int sha = *StageSound("sha.wav");
  ASSERT_NE(sha, -1);
  int entrance = 0, steps = 0;
  for (int frame = 0; frame < 5000 && e.State != 5; frame++) {
    int state = e.State;
    int expected = BossPan(e);
    int pan = PanOfFrame(sha);
    if (pan == Marker) continue;
    if (state == 6) {
      entrance++;
      EXPECT_EQ(pan, expected) << frame;
      EXPECT_NE(pan, 0);
    } else if (state == 18 || state == 19) {
      steps++;
      EXPECT_EQ(pan, 0) << "state " << state << " frame " << frame;
    }
  }
  EXPECT_GE(entrance, 1);
  EXPECT_GE(steps, 4);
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
// pinch attack (state 4) plays the same "bom_set.wav" bare: centred. Met in
// a fight to the weapon get that begins with 1500 frames of standing.
void WriteBombSounds() {
  WriteTalkFixtures();
  WriteSound("bom_set.wav");
}

TEST_F(SoundPositionTest, TheBombBossSetsItsPinchBombCentredAndItsDoubleThrowAtItself) {
  StartBossRoomWithFixtures(10300, 3, false, WriteBombSounds);
  int s = WaitForBossFight(10300);
  ASSERT_GE(s, 0);
  ASSERT_NE(SoundBomSet, -1);
  const EnemySlot &e = EnemyTable[s];
  int pinch = 0, doubles = 0;
  for (int frame = 0; frame < 20000 && CurrentScene != 14; frame++) {
    // Topped up by hand: the plain fight script does not dodge and this boss
    // outlasts a player's life against it; the test holds the sounds' places.
    if (PlayerRecord.Life < 20) PlayerRecord.Life = 28;
    int state = e.State;
    int expected = BossPan(e);
    // 1500 frames without a shot (its throws outside the pinch), then the fight.
    int pan = PanOfFrame(SoundBomSet, e.State >= 411 || frame < 1500 ? 0u : FightKeys(frame));
    if (pan == Marker) continue;
    if (state == 4) {
      pinch++;
      EXPECT_EQ(pan, 0) << frame;
    } else if (state == 7) {
      doubles++;
      EXPECT_EQ(pan, expected) << frame;
    }
  }
  EXPECT_EQ(CurrentScene, 14);
  EXPECT_GE(pinch, 1);
  EXPECT_GE(doubles, 1);
}

}  // namespace
