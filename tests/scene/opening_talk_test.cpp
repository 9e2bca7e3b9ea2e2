// The opening in talk mode: the prologue talk runs in the opening's frames,
// a director holds at its frame while the talk is open and the script has
// not raised its flag, and goes on once the script raises it; START does not
// skip.
#include <gtest/gtest.h>

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "scene_test_util.h"
#include "stage/stage_globals.h"
#include "talk_fixture.h"

namespace {

class OpeningTalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    WriteTalkFixtures();
    const char *script = "*プロローグ開始時 ミナ あ @c @flag 0 1 い @c う @c @end\n";
    WriteFixtureFile("data/scenario/talk.txt", script);
    WriteFixtureFile("data/scenario/talk_dudiri.txt", script);  // the second character's
    ASSERT_EQ(StartPreparedGame(), 0);
    RunPasses(1);
    ResetTalkEngine();
    for (int &f : TalkFlags) f = 0;
  }
  void TearDown() override {
    SwitchCharacterMode(0, CharacterMode);
    StoryMode = 0;
    ReleaseAllKeys();
    StopHeadlessGame();
  }
  static int Director() {
    for (int i = 0; i < EnemyTableSize; i++) {
      if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 17000) return i;
    }
    return -1;
  }
};

TEST_F(OpeningTalkTest, AnOpenTalkHoldsTheDirectorUntilTheScriptRaisesItsFlag) {
  StoryMode = 1;
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);  // as the title's logo sequence switches
  SetScene(SceneOpening);
  RunHeld({});
  int d = Director();
  ASSERT_GE(d, 0);
  const EnemySlot &e = EnemyTable[d];
  for (int i = 0; i < 600 && !(e.State == 411 && e.StateTimer == 49); i++) RunHeld({});
  ASSERT_EQ(e.State, 411);
  EXPECT_NE(GetPendingTalk(), -1);
  RunHeld({}, 120);  // the first page waits for OK
  EXPECT_EQ(e.StateTimer, 49);
  EXPECT_EQ(e.LingerFrames, 2);
  RunHeld({KEY_RETURN});  // START does nothing in talk mode
  EXPECT_EQ(CurrentScene, SceneOpening);
  for (int i = 0; i < 40 && TalkFlags[0] == 0; i++) {
    RunHeld({KEY_Z});
    RunHeld({});
  }
  ASSERT_EQ(TalkFlags[0], 1);
  RunHeld({}, 3);
  EXPECT_GT(e.StateTimer, 49);
  // Frame 190 waits for the end of the talk (no flag).
  for (int i = 0; i < 300 && e.StateTimer < 190; i++) RunHeld({});
  RunHeld({}, 30);
  EXPECT_EQ(e.StateTimer, 190);
  EXPECT_EQ(TalkFlags[50], 1);
  for (int i = 0; i < 60 && GetPendingTalk() != -1; i++) {
    RunHeld({KEY_Z});
    RunHeld({});
  }
  ASSERT_EQ(GetPendingTalk(), -1);
  RunHeld({}, 2);
  EXPECT_GT(e.StateTimer, 190);
}

}  // namespace
