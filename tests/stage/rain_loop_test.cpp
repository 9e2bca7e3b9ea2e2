// The rain loop of chip sheet 7 met in a running stage: the rain events of
// the stage's cells start it, fade it and fade it out, and none of them
// touches the stage's music.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/music.h"
#include "frame/sound.h"
#include "stage/background_layers.h"
#include "stage/player.h"
#include "support/trace.h"
#include "tools/sound_fixtures.h"
#include "boss_test_util.h"

namespace {

// The rain loop and stage 1's track, long enough to play through the test.
void WriteRainStageSounds() {
  WriteMarkedSoundFile("data/sound/rain_loop.wav");
  std::filesystem::create_directories("data/bgm");
  WriteOggFixture(std::string("data/bgm/") + GetBgmName(1) + ".ogg", 22050, 1, std::vector<float>(22050 * 20, 0.01f));
}

class RainLoopTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetBossGlobals();
    StopTraceStage();
  }
  // A stage on chip sheet 7 whose first cell (the view's cell at the start)
  // runs `event`; with `next`, the cell of the screen to the right runs that
  // one, reached by walking off the view's right edge (a camera stop at
  // column 19 holds the view until the scroll).
  void Start(int event, int next = 0) {
    StageDescription stage = FlatStage(60);
    stage.ChipSheet = 7;
    stage.Events0 = {{0, 0, -event * 1000}};
    if (next != 0) {
      SetCell(stage, 0, 19, '+');
      stage.Events0.push_back({0, 20, -next * 1000});
    }
    SetTraceFixtureWriter(WriteRainStageSounds);
    int frames = StartTraceStage(stage, 1);
    SetTraceFixtureWriter(nullptr);
    ASSERT_GT(frames, 0);
    ASSERT_GE(*AmbientLoopSound(), 0);
    ASSERT_EQ(IsBgmPlaying(), 1);
  }
};

// Event 700 starts the loop at 0.01 and fades it by 0.01 a frame to 0.6
// (59 frames): 150 frames after control it holds there, looped, and the
// stage's track plays on at its full factor 1.
TEST_F(RainLoopTest, EventSevenHundredPlaysTheLoopAtItsLevelAndLeavesTheMusic) {
  ASSERT_NO_FATAL_FAILURE(Start(700));
  RunTraceHeld(0, 150);
  const int loop = *AmbientLoopSound();
  EXPECT_EQ(IsSoundPlayingNow(loop), 1);
  EXPECT_EQ(GetSoundEffectVolume(loop), 0.6f);
  EXPECT_EQ(IsBgmPlaying(), 1);
  EXPECT_EQ(BgmVolumeFactor, 1.0f);
}

// Event 700 at the start, the next one in the screen to the right: the
// scroll's first frame reads it. 701, 703 and 705 fade the loop to 0.2 and
// 702 holds it at 0.6 (by 0.01 a frame: 40 frames at most); 704 fades it
// out by 0.02 a frame (30 frames) and stops it. 100 frames on, the stage's
// track plays on at its full factor in every case.
TEST_F(RainLoopTest, TheNextRainEventFadesTheLoopAndTheMusicPlaysOn) {
  struct Case {
    int Event;
    bool Playing;
    float Level;
  } cases[] = {{701, true, 0.2f}, {702, true, 0.6f}, {703, true, 0.2f}, {705, true, 0.2f}, {704, false, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Event);
    ASSERT_NO_FATAL_FAILURE(Start(700, c.Event));
    const int loop = *AmbientLoopSound();
    for (int i = 0; i < 400 && PlayerRecord.PlayState != 8; i++) RunTraceFrame(KeyRightBit);
    ASSERT_EQ(PlayerRecord.PlayState, 8);
    EXPECT_EQ(IsSoundPlayingNow(loop), 1);
    EXPECT_EQ(GetSoundEffectVolume(loop), 0.6f);
    RunTraceFrame(0);  // the scroll's first frame: the right neighbour's event
    ASSERT_EQ(EventCounter, 1);
    RunTraceHeld(0, 100);
    EXPECT_EQ(IsSoundPlayingNow(loop), c.Playing ? 1 : 0);
    if (c.Playing) {
      EXPECT_EQ(GetSoundEffectVolume(loop), c.Level);
    }
    EXPECT_EQ(IsBgmPlaying(), 1);
    EXPECT_EQ(BgmVolumeFactor, 1.0f);
    StopTraceStage();
  }
}

// Chip sheet 7 without its rain loop file (the load fails and leaves -1, the
// music's fade handle): event 700 plays and fades nothing, and event 704
// leaves the music alone (it once faded the music out and stopped it).
TEST_F(RainLoopTest, WithoutTheLoopFileTheRainEventsLeaveTheMusicAlone) {
  for (int event : {700, 704}) {
    SCOPED_TRACE(event);
    StageDescription stage = FlatStage(40);
    stage.ChipSheet = 7;
    stage.Events0 = {{0, 0, -event * 1000}};
    SetTraceFixtureWriter([] {
      std::filesystem::create_directories("data/bgm");
      WriteOggFixture(std::string("data/bgm/") + GetBgmName(1) + ".ogg", 22050, 1,
                      std::vector<float>(22050 * 20, 0.01f));
    });
    int frames = StartTraceStage(stage, 1);
    SetTraceFixtureWriter(nullptr);
    ASSERT_GT(frames, 0);
    ASSERT_EQ(*AmbientLoopSound(), -1);
    RunTraceHeld(0, 150);
    EXPECT_EQ(IsBgmPlaying(), 1);
    EXPECT_EQ(BgmVolumeFactor, 1.0f);
    StopTraceStage();
  }
}

}  // namespace
