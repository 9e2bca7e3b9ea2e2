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

}  // namespace
