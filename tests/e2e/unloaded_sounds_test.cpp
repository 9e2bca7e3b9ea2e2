// The played checks see an effect sound that the game plays, loops, fades,
// stops or toggles without any load having filled its variable: the game
// logs the first such use of each sound by its file name, and every check
// that reads the log's load failures names it. Sounds the stage loaded, and
// a file the player's data lacks (the load failure's own line), are not
// such uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/sound.h"
#include "route_script.h"
#include "sample_game.h"

namespace {

class UnloadedSoundsTest : public RouteTest<> {};

// On stage 1 of the sample tree in control: a scratch play of a stage sound
// that nothing loads, a fade and a stop of two more, and a toggle of a
// fourth each give one line with their names, once however often they are
// used; the stage's own water sound, which every stage loads, gives none.
TEST_F(UnloadedSoundsTest, AScratchUseOfAnUnloadedStageSoundFailsThePlayedCheckWithItsName) {
  ASSERT_EQ(StartSampleGame(false), 0);
  EnterStagePlay(1);
  ASSERT_EQ(RunUntilInControl(ReadyLimit), StageOpeningPasses);
  ASSERT_EQ(JoinLines(LoadFailures()), "");
  PlaySoundEffect(StageSound("mizu.wav"), -1.0f, -1);
  StopSoundEffect(StageSound("mizu.wav"));
  for (int i = 0; i < 2; i++) {
    PlaySoundEffect(StageSound("scratch_play.wav"), -1.0f, -1);
    FadeOutEffect(StageSound("scratch_fade.wav"), 0.02f);
    StopSoundEffect(StageSound("scratch_stop.wav"));
    ToggleSoundEffect(StageSound("scratch_toggle.wav"), 3);
  }
  RunPasses(1);
  EXPECT_EQ(JoinLines(LoadFailures()),
            "data/sound/scratch_play.wav: played but never loaded\n"
            "data/sound/scratch_fade.wav: played but never loaded\n"
            "data/sound/scratch_stop.wav: played but never loaded\n"
            "data/sound/scratch_toggle.wav: played but never loaded\n");
}

// The sounds the game plays unloaded by design pass the played check where
// none of their loaders holds: on stage 1 of the sample tree (chip sheet 1,
// no wind or ice-castle boss) scratch plays of the splash, error, wind, rain
// loop and candle sounds give no failure, but one of "coin.wav", which only
// chip sheet 9 loads and which is on no list, does. Each line keeps the
// ruling it had where it was first met: on stage 7 (chip sheet 7, which loads
// the rain loop and the thunder) the rain loop's line is still excused, and
// a play of the thunder, which that sheet loads, after its variable is freed
// fails.
TEST_F(UnloadedSoundsTest, OnlyTheListedSilentSoundsPassThePlayedCheckAndOnlyWhereNothingLoadsThem) {
  ASSERT_EQ(StartSampleGame(false), 0);
  EnterStagePlay(1);
  ASSERT_EQ(RunUntilInControl(ReadyLimit), StageOpeningPasses);
  ASSERT_EQ(StageMap.ChipSheetNumber, 1);
  ASSERT_EQ(JoinLines(LoadFailures()), "");
  for (const char *name : {"water.wav", "error.wav", "wind.wav", "rain_loop.wav", "candle.wav", "coin.wav"})
    PlaySoundEffect(StageSound(name), -1.0f, -1);
  RunPasses(1);
  EXPECT_EQ(JoinLines(LoadFailures()), "data/sound/coin.wav: played but never loaded\n");

  EnterStagePlay(7);
  ASSERT_EQ(RunUntilInControl(ReadyLimit), StageOpeningPasses);
  ASSERT_EQ(StageMap.ChipSheetNumber, 7);
  EXPECT_EQ(JoinLines(LoadFailures()), "data/sound/coin.wav: played but never loaded\n");
  ReleaseSoundEffect(StageSound("thunder.wav"));
  PlaySoundEffect(StageSound("thunder.wav"), -1.0f, -1);
  RunPasses(1);
  EXPECT_EQ(JoinLines(LoadFailures()),
            "data/sound/coin.wav: played but never loaded\n"
            "data/sound/thunder.wav: played but never loaded\n");
}

}  // namespace
