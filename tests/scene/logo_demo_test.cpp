// The logo, the hidden button sequence and the attract demo, through the
// headless main loop with keys held; the back buffer and the globals read.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "frame/input.h"
#include "frame/pacing.h"
#include "scene/logo_scene.h"
#include "scene_test_util.h"
#include "frame/sound.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "tools/sound_fixtures.h"

namespace {

const uint32_t LogoColour = 0xC86428;   // 200, 100, 40
const uint32_t BadgeColour = 0x30C030;

class LogoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    WriteSolidPicture("data/graphic/title/logo.bmp", 640, 480, LogoColour);
    WriteSolidPicture("data/graphic/title/caution.bmp", 32, 32, BadgeColour);
    WriteSolidPicture("data/graphic/effect/fade.bmp", 16, 16, 0x000000);
    std::filesystem::create_directories("data/voice");
    for (const char *voice : {"data/voice/001_14.wav", "data/voice/006_35.wav"})
      ASSERT_TRUE(WriteWavFixture(voice, 22050, 1, 16, MakeToneSamples(22050, 22050, 440, 0.5f, 1)));
    ASSERT_EQ(StartPreparedGame(), 0);
    CharacterChoice = 0;
  }
  void TearDown() override {
    ReleaseAllKeys();
    StopHeadlessGame();
    CharacterChoice = 0;
    WatchButtonSequence(1);
  }
};

// The logo under the fade picture at alpha a: each channel v - trunc(v p / 255)
// with p = trunc(a 255).
uint32_t FadedLogo(float a) {
  int p = (int)(a * 255.0f);
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    int v = (LogoColour >> shift) & 0xFF;
    out |= (uint32_t)(v - v * p / 255) << shift;
  }
  return out;
}

TEST_F(LogoTest, TheLogoFadesInAndOutAndLeadsToTheDemoOnThe252ndPass) {
  for (int pass = 1; pass <= 251; pass++) {
    RunPasses(1);
    int t = pass - 1;
    uint32_t expected = 0;
    if (t >= 31 && t <= 61) {
      expected = FadedLogo((float)((61 - t) * 0.03));
    } else if (t >= 62 && t <= 170) {
      expected = LogoColour;
    } else if (t >= 171 && t <= 201) {
      expected = FadedLogo((float)((t - 170) * 0.03));
    }
    ASSERT_EQ(BackBufferPixel(320, 240), expected) << "t " << t;
    ASSERT_EQ(CurrentScene, SceneLogo) << "t " << t;
  }
  RunPasses(1);
  EXPECT_EQ(CurrentScene, SceneAttractDemo);
}

TEST_F(LogoTest, StartOrPauseOnAnyPassButTheEntryGoesToTheTitle) {
  struct Case {
    int Key, PressPass;
    int Scene;
  };
  const Case cases[] = {
      {KEY_RETURN, 1, SceneLogo}, {KEY_SPACE, 1, SceneLogo}, {KEY_RETURN, 2, SceneTitle},
      {KEY_SPACE, 2, SceneTitle}, {KEY_RETURN, 251, SceneTitle}, {KEY_X, 5, SceneLogo},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.Key) + " at pass " + std::to_string(c.PressPass));
    ReleaseAllKeys();
    RunHeld({});
    if (c.PressPass == 1) {
      // Pressed in the frame before: the entry frame holds the press.
      SetScene(SceneOptions);
      RunHeld({c.Key});
      SetScene(SceneLogo);
      RunHeld({c.Key});
      ASSERT_EQ(FrameButtons[c.Key == KEY_RETURN ? ButtonStart : ButtonPause], ButtonStateUp);
    } else {
      SetScene(SceneLogo);
      RunHeld({}, c.PressPass - 1);
      RunHeld({c.Key});
    }
    RunHeld({c.Key}, 2);  // held, no longer pressed
    EXPECT_EQ(CurrentScene, c.Scene);
    if (c.Scene == SceneTitle) { EXPECT_EQ(LogoTimer, 1); }
  }
}

// The badge's colour over the faded logo at alpha a: d + (s - d) p / 255
// per channel, truncated toward zero, with p = trunc(a 255).
uint32_t BadgeOverFadedLogo(float a, float fade) {
  int p = (int)(a * 255.0f);
  uint32_t under = FadedLogo(fade), out = 0;
  for (int shift : {16, 8, 0}) {
    int d = (under >> shift) & 0xFF, b = (BadgeColour >> shift) & 0xFF;
    out |= (uint32_t)(d + (b - d) * p / 255) << shift;
  }
  return out;
}

TEST_F(LogoTest, TheSecondCharactersBadgeRollsInAndOnOutOfTheScreenOnce) {
  CharacterChoice = 1;
  float alpha = 0;
  int x = 200;
  for (int t = 0; t <= 250; t++) {
    RunPasses(1);
    if (t >= 21 && t <= 170) {
      // The roll-in from frame 21: +12 up to 540 and +0.03 up to 1.
      x = std::min(x + 12, 540);
      alpha = std::min((float)(alpha + 0.03), 1.0f);
    } else if (t > 170 && alpha > 0) {
      // Out from frame 171 by 12 and 0.06 a frame.
      x += 12;
      alpha = std::max((float)(alpha - 0.06), 0.0f);
    }
    ASSERT_EQ(LogoBadgeX, x) << t;
    ASSERT_EQ(LogoBadgeAlpha, alpha) << t;
    if (t > 0) {
      ASSERT_FLOAT_EQ(LogoBadgeAngle, (float)(x - 100) / 440.0f * 6.2831855f) << t;
    }
    // Decimal landmarks beside the exact float steps checked above (those
    // carry the float rounding these decimals leave out).
    // Worked by hand: 540 at t 49, alpha 1 at t 54; it leaves at 552..732
    // with alpha 0.94 down to 0.04 (t 171..186); at t 187 the alpha falls
    // below 0 at x 744.
    if (t == 49) { EXPECT_EQ(LogoBadgeX, 540); }
    if (t == 54) { EXPECT_EQ(LogoBadgeAlpha, 1.0f); }
    if (t == 171) { EXPECT_EQ(LogoBadgeX, 552); EXPECT_NEAR(LogoBadgeAlpha, 0.94f, 1e-5); }
    if (t == 186) { EXPECT_EQ(LogoBadgeX, 732); EXPECT_NEAR(LogoBadgeAlpha, 0.04f, 1e-5); }
    if (t == 187) { EXPECT_EQ(LogoBadgeX, 744); EXPECT_EQ(LogoBadgeAlpha, 0.0f); }
    if (t >= 171 && t <= 176) {
      // Drawn over the fading logo while it is still on the screen.
      ASSERT_EQ(BackBufferPixel(x, 400), BadgeOverFadedLogo(alpha, (float)((t - 170) * 0.03))) << t;
    }
    if (t >= 187) {
      // Gone for good: nothing rolls in at 540 again.
      ASSERT_EQ(BackBufferPixel(540, 400), t <= 201 ? FadedLogo((float)((t - 170) * 0.03)) : 0u) << t;
    }
  }
  EXPECT_EQ(LogoBadgeX, 744);
  EXPECT_EQ(LogoBadgeAlpha, 0.0f);
  EXPECT_EQ(LogoBadgeShown, 1);
}

TEST_F(LogoTest, TheBadgeIsDrawnOnlyForTheSecondCharacter) {
  for (int choice : {0, 1}) {
    CharacterChoice = choice;
    SetScene(SceneLogo);
    PreviousScene = -1;
    RunPasses(101);  // t 100: badge at x 540 (angle 2 pi), alpha 1
    EXPECT_EQ(BackBufferPixel(540, 400), choice == 1 ? BadgeColour : LogoColour) << choice;
    EXPECT_EQ(BackBufferPixel(100, 100), LogoColour);
  }
}

// ---- the hidden sequence -------------------------------------------------------

const int CodeButtons[8] = {ButtonLeft,       ButtonRight,       ButtonUp,   ButtonDown,
                            ButtonWeaponLeft, ButtonWeaponRight, ButtonShot, ButtonJump};

// One frame of the watcher with these codes' buttons pressed.
int WatchFrame(std::initializer_list<int> codes) {
  for (int &b : FrameButtons) b = ButtonStateUp;
  for (int code : codes) FrameButtons[CodeButtons[code]] = ButtonStatePressed;
  int result = WatchButtonSequence(0);
  for (int &b : FrameButtons) b = ButtonStateUp;
  return result;
}

void IdleFrames(int n) {
  for (int i = 0; i < n; i++) WatchFrame({});
}

// Presses the codes with `gap` frames from one press to the next.
void PressWithGap(const std::vector<int> &codes, int gap) {
  for (size_t i = 0; i < codes.size(); i++) {
    if (i > 0) IdleFrames(gap - 1);
    WatchFrame({codes[i]});
  }
}

class ButtonSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CharacterChoice = 0;
    WatchButtonSequence(1);
  }
  void TearDown() override {
    CharacterChoice = 0;
    WatchButtonSequence(1);
    for (int &b : FrameButtons) b = ButtonStateUp;
  }
};

TEST_F(ButtonSequenceTest, TheHiddenSequenceIsWeaponLeftWeaponRightWeaponLeftJump) {
  EXPECT_EQ(HiddenButtonSequence[0], SequenceWeaponLeft);
  EXPECT_EQ(HiddenButtonSequence[1], SequenceWeaponRight);
  EXPECT_EQ(HiddenButtonSequence[2], SequenceWeaponLeft);
  EXPECT_EQ(HiddenButtonSequence[3], SequenceJump);
}

TEST_F(ButtonSequenceTest, Table) {
  const std::vector<int> hidden = {4, 5, 4, 7};
  struct Case {
    const char *Name;
    int Prefix;        // codes (Up) recorded before the sequence, one a frame
    int Gap;           // frames from press to press
    int Times;         // how often the sequence is entered
    int Choice;
  };
  const Case cases[] = {
      {"gaps of one frame", 0, 1, 1, 1},
      {"gaps of 50 frames", 0, 50, 1, 1},
      {"a gap of 51 frames resets", 0, 51, 1, 0},
      {"twice toggles back", 0, 3, 2, 0},
      {"first code at position 90 still matches", 90, 1, 1, 1},
      {"first code at position 91 never matches", 91, 1, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    CharacterChoice = 0;
    WatchButtonSequence(1);
    for (int i = 0; i < c.Prefix; i++) WatchFrame({SequenceUp});
    for (int k = 0; k < c.Times; k++) {
      PressWithGap(hidden, c.Gap);
      IdleFrames(1);
    }
    EXPECT_EQ(CharacterChoice, c.Choice);
  }
}

TEST_F(ButtonSequenceTest, OneCodePerFrameByPriorityAndTheBufferStopsAt100UntilIdle) {
  EXPECT_EQ(WatchFrame({SequenceJump, SequenceLeft, SequenceShot}), 1);
  EXPECT_EQ(ButtonSequence.Codes[0], SequenceLeft);
  EXPECT_EQ(WatchFrame({SequenceJump, SequenceWeaponRight}), 2);
  EXPECT_EQ(ButtonSequence.Codes[1], SequenceWeaponRight);
  WatchButtonSequence(1);
  for (int i = 0; i < 100; i++) ASSERT_EQ(WatchFrame({SequenceDown}), i + 1);
  // Full: presses are not recorded, so 50 frames later the idle reset comes
  // whatever is pressed.
  for (int i = 1; i <= 49; i++) ASSERT_EQ(WatchFrame({SequenceWeaponLeft}), 100) << i;
  EXPECT_EQ(WatchFrame({SequenceWeaponLeft}), -1);
  EXPECT_EQ(ButtonSequence.Count, 0);
  EXPECT_EQ(ButtonSequence.Codes[0], -1);
}

TEST_F(LogoTest, TheSequenceOnTheLogoSwitchesTheCharacterThatTheTitleAsksForOnItsNextEntry) {
  RunPasses(2);
  for (int key : {KEY_A, KEY_S, KEY_A, KEY_Z}) {
    RunHeld({key});
    RunHeld({});
  }
  EXPECT_EQ(CharacterChoice, 1);
  EXPECT_EQ(CurrentScene, SceneLogo);
  ASSERT_NE(VoiceSecondChosen, -1);
  EXPECT_EQ(IsSoundPlayingNow(VoiceSecondChosen), 1);
  EXPECT_EQ(IsSoundPlayingNow(VoiceNormalChosen), 0);
  RunHeld({KEY_RETURN});
  RunHeld({});
  EXPECT_EQ(CurrentScene, SceneTitle);
  EXPECT_EQ(CharacterMode, 1);
  EXPECT_EQ(PlayerRecord.MoveSpeed, 7);
  EXPECT_EQ(SwitchCharacterMode(0, CharacterMode), 0);
}

// ---- the attract demo ----------------------------------------------------------

class DemoTest : public LogoTest {
 protected:
  void EnterDemo(std::vector<int> keys = {}) {
    RunPasses(1);
    SetScene(SceneAttractDemo);
    RunHeld(keys);
  }
};

TEST_F(DemoTest, TheScheduleRunsOnTheFrameBeforeItsIncrementAndEndsAtFrame3350) {
  EnterDemo();
  EXPECT_EQ(DemoFrame, 1);
  RunPasses(99);  // DemoFrame 1..99 before the increment
  EXPECT_EQ(DemoCaptions[0].Active, 0);
  RunPasses(1);  // 100: the first caption, set up in the same frame
  EXPECT_EQ(DemoCaptions[0].Active, 1);
  EXPECT_EQ(DemoCaptions[0].Phase, 2);
  EXPECT_EQ(DemoCaptions[0].Y, 240 - 144 / 2);
  EXPECT_EQ(DemoCaptions[0].Height, 144);
  // Fading in by 0.02 until above 1, holding 350 frames, fading out.
  int in = StepsUntilAbove(0, 0.02, 1.0f);
  RunPasses(in - 1);
  EXPECT_EQ(DemoCaptions[0].Phase, 2);
  RunPasses(1);
  EXPECT_EQ(DemoCaptions[0].Phase, 1);
  EXPECT_EQ(DemoCaptions[0].Alpha, 1.0f);
  RunPasses(350);
  EXPECT_EQ(DemoCaptions[0].Phase, 1);
  RunPasses(1);
  EXPECT_EQ(DemoCaptions[0].Phase, 9);
  // The second caption (500) takes the other slot while the first still fades.
  DemoFrame = 500;
  RunPasses(1);
  EXPECT_EQ(DemoCaptions[1].Active, 1);
  EXPECT_EQ(DemoCaptions[1].Index, 3);
  EXPECT_EQ(DemoCaptions[1].SourceY, 144);
  DemoFrame = 3349;
  RunPasses(1);
  EXPECT_EQ(CurrentScene, SceneAttractDemo);
  RunPasses(1);
  EXPECT_EQ(CurrentScene, SceneTitle);
}

TEST_F(DemoTest, LayerOffsetsAreTruncatedFromDoubleArithmetic) {
  EnterDemo();
  struct Case {
    int F, Layer1, Layer2;
  };
  // 384 - 384 f / 1900 and 384 (f - 1500) / 1500, truncated toward zero.
  const Case cases[] = {{1, 383, -383}, {950, 192, -140}, {1501, 80, 0}, {1504, 80, 1}, {1900, 0, 102}};
  for (const Case &c : cases) {
    DemoFrame = c.F - 1;
    RunPasses(1);
    EXPECT_EQ(DemoLayerOffset[0], c.Layer1) << c.F;
    EXPECT_EQ(DemoLayerOffset[1], c.Layer2) << c.F;
  }
  EXPECT_EQ(DemoLayerAlpha[0], 0.0f);  // cleared at 1900
}

TEST_F(DemoTest, StartOnTheEntryFrameIsIgnoredAndALaterStartFadesOutToTheTitle) {
  RunPasses(1);
  SetScene(SceneOptions);
  RunHeld({});            // the options' entry frame reads no input
  RunHeld({KEY_RETURN});  // pressed in the frame before the demo enters
  SetScene(SceneAttractDemo);
  EXPECT_EQ(FrameButtons[ButtonStart], ButtonStatePressed);
  RunHeld({KEY_RETURN});  // the entry frame does not clear it: ignored
  EXPECT_EQ(FrameButtons[ButtonStart], ButtonStatePressed);
  EXPECT_EQ(DemoExitState, 0);
  RunHeld({}, 3);
  RunHeld({KEY_RETURN});
  EXPECT_EQ(DemoExitState, 1);
  EXPECT_EQ(DemoExitFade, 0.05f);
  int frames = StepsUntilAbove(0, 0.05, 1.0f);
  RunHeld({}, frames - 2);
  EXPECT_EQ(DemoExitState, 1);
  EXPECT_EQ(CurrentScene, SceneAttractDemo);
  RunHeld({KEY_RETURN});  // pressed again during the fade: nothing more
  EXPECT_EQ(DemoExitState, 2);
  EXPECT_EQ(DemoExitFade, 1.0f);
  RunPasses(1);
  EXPECT_EQ(CurrentScene, SceneTitle);
}

}  // namespace
