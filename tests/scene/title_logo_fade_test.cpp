// Fades that step a float by a plain decimal: the step is a double, the sum
// is computed in double and kept as a float. After some steps that float
// differs in its last bit from a sum of single-precision steps, and a
// player can see it where the alpha becomes a blend byte, trunc(a x 255).
#include <gtest/gtest.h>

#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/replay.h"
#include "platform/system.h"
#include "scene/logo_scene.h"
#include "scene/title_scene.h"
#include "scene_test_util.h"

namespace {

class TitleLogoFadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    WriteSolidPicture("data/graphic/title/title_back.bmp", 640, 480, 0x102030);
    WriteSolidPicture("data/graphic/title/title_logo_under.bmp", 540, 240, 0xFFFFFF);
    ASSERT_EQ(StartPreparedGame(), 0);
    RunPasses(1);
  }
  void TearDown() override {
    ReleaseAllKeys();
    SwitchCharacterMode(0, CharacterMode);
    StopHeadlessGame();
    CharacterChoice = 0;
    ReplayState = -1;
  }
};

// The title logo rises by 0.02 a frame from 0. Worked step by step, each
// sum v + 0.02 taken in double and rounded to the nearest float:
//   steps 1..4 give the floats 0.02f, 0.04f, 0.06f, 0.08f;
//   step 5: 0.0799999982 + 0.02 = 0.0999999982 -> 0.100000001 (0.1f),
//   ... step 29: 0.580000043, step 30: 0.580000043 + 0.02 = 0.600000043
//   -> 0.600000024, which is 0.6f.
// Single-precision steps would give 0.579999983 and then 0.599999964, one
// float below 0.6f. The logo under-layer (white over the backdrop 0x102030)
// is blended with p = trunc(0.6f x 255) = trunc(153.000006) = 153, where
// 0.599999964 would give 152: each channel d + (255 - d) x 153 / 255 is
// 0x10 + 239 x 153 / 255 = 16 + 143 = 159 (0x9F), 0x20 + 223 x 153 / 255 =
// 32 + 133 = 165 (0xA5), 0x30 + 207 x 153 / 255 = 48 + 124 = 172 (0xAC).
TEST_F(TitleLogoFadeTest, TheTitleLogoReachesPointSixOnItsThirtiethFrameAndBlendsAt153) {
  SetScene(SceneTitle);
  PreviousScene = -1;
  int frames = 0;
  float before = 0;
  // The first pass enters the title, which starts the logo from 0 whatever
  // an earlier title left.
  do {
    before = TitleLogoAlpha;
    RunHeld({});
    frames++;
  } while (!(TitleLogoAlpha > 0.59f) && frames < 200);
  ASSERT_LT(frames, 200);
  EXPECT_EQ(before, 0.580000043f);
  EXPECT_EQ(TitleLogoAlpha, 0.6f);
  EXPECT_EQ(BackBufferPixel(320, 120), 0x9FA5ACu);
}

}  // namespace
