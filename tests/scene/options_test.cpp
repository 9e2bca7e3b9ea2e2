// The options scene through the headless main loop: cursor and volume
// repeats, every row's value steps and their saving, the defaults, the
// audition draws, leaving with the window mode, and the key configuration's
// capture with its exchange rules.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "frame/config.h"
#include "frame/input.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/replay.h"
#include "frame/sound.h"
#include "scene/key_names.h"
#include "scene/options_scene.h"
#include "scene_test_util.h"

namespace {

const uint32_t BarFrame = 0x405060, BarFill = 0x30C050;

// Presents counted from a moment the test chooses; after the present given
// (counted from 1) Z goes down, before the next nested frame pumps the
// window's events and reads the buttons: a press that lands between two
// frames of a cross-fade.
int PresentsSeen = 0, PressZAfterPresent = -1;
int (*RealPresent)() = nullptr;
int PressingPresent() {
  int result = RealPresent();
  PresentsSeen++;
  if (PresentsSeen == PressZAfterPresent) SetKey(KEY_Z, true);
  return result;
}

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    // The bar picture: its frame above, its fill below.
    BmpPicture bar = MakePicture(220, 32, BarFrame);
    FillPictureRect(bar, 0, 18, 220, 14, BarFill);
    WriteBmpFile("data/graphic/system/bar.bmp", bar);
    ASSERT_EQ(StartPreparedGame(), 0);
    RunPasses(1);
  }
  void TearDown() override {
    if (RealPresent != nullptr) Pacing.Present = RealPresent;
    RealPresent = nullptr;
    ReleaseAllKeys();
    StopHeadlessGame();
    RestoreDefaultSettings();
  }
  void EnterOptions() {
    SetScene(SceneOptions);
    PreviousScene = -1;
    RunHeld({});
    ASSERT_EQ(OptionState, 0);
  }
  void Press(int key) {
    RunHeld({key});
    RunHeld({});
  }
  void GoToRow(int row) {
    while (OptionItem != row) Press(KEY_DOWN);
  }
  // Opens the key configuration and lets the OK go.
  void OpenKeyConfig() {
    GoToRow(3);
    RunHeld({KEY_Z});
    EXPECT_EQ(OptionState, 1);
    EXPECT_EQ(HelpScroll, -640);  // captured at the end of the switching frame
    RunHeld({KEY_Z});
    EXPECT_EQ(OptionState, 2);
    RunHeld({KEY_Z});              // still held: the capture waits
    RunHeld({});
  }
};

TEST_F(OptionsTest, UpAndDownRepeatTwentyFramesAfterThePressThenEverySecondFrameAndWrap) {
  EnterOptions();
  RunHeld({KEY_DOWN});
  EXPECT_EQ(OptionItem, 1);
  RunHeld({KEY_DOWN}, 19);
  EXPECT_EQ(OptionItem, 1);
  RunHeld({KEY_DOWN});
  EXPECT_EQ(OptionItem, 2);  // 20 frames after the press
  RunHeld({KEY_DOWN});
  EXPECT_EQ(OptionItem, 2);
  RunHeld({KEY_DOWN});
  EXPECT_EQ(OptionItem, 3);
  RunHeld({KEY_DOWN}, 18);
  EXPECT_EQ(OptionItem, 12);
  RunHeld({KEY_DOWN}, 2);
  EXPECT_EQ(OptionItem, 0);  // 12 -> 0
  RunHeld({});
  Press(KEY_UP);
  EXPECT_EQ(OptionItem, 12);  // 0 -> 12
}

TEST_F(OptionsTest, RowAndBarPlacesFollowTheRowPitch) {
  const int rowY[13] = {91, 118, 146, 174, 201, 229, 257, 284, 312, 340, 368, 395, 423};
  for (int row = 0; row < 13; row++) EXPECT_EQ(OptionRowY(row), rowY[row]) << row;
  EXPECT_EQ(VolumeBarY(0), 229);
  EXPECT_EQ(VolumeBarY(1), 257);
  EXPECT_EQ(VolumeBarY(2), 284);
}

TEST_F(OptionsTest, AHeldVolumeStepsOnceThenEveryFrameAndIsSavedEachTime) {
  MasterVolumes[0] = 0.5f;
  EnterOptions();
  GoToRow(5);
  float expected = 0.5f;
  std::remove("config.dat");
  RunHeld({KEY_RIGHT});
  expected += 0.01f;
  EXPECT_EQ(MasterVolumes[0], expected);
  EXPECT_TRUE(TestFileExists("config.dat"));
  std::remove("config.dat");
  RunHeld({KEY_RIGHT}, 19);
  EXPECT_EQ(MasterVolumes[0], expected);
  EXPECT_FALSE(TestFileExists("config.dat"));
  for (int i = 0; i < 5; i++) {
    RunHeld({KEY_RIGHT});
    expected += 0.01f;
    EXPECT_EQ(MasterVolumes[0], expected) << i;
    EXPECT_TRUE(TestFileExists("config.dat"));
    std::remove("config.dat");
  }
  RunHeld({});  // a Released button is not Up: one more step
  expected += 0.01f;
  EXPECT_EQ(MasterVolumes[0], expected);
  // The value shown is the rounded percent.
  EXPECT_EQ((int)(MasterVolumes[0] * 100 + 0.5f), 57);
  // Capped at 1.0; the step is taken (and saved) on any row.
  MasterVolumes[0] = 0.995f;
  Press(KEY_RIGHT);
  EXPECT_EQ(MasterVolumes[0], 1.0f);
  GoToRow(9);
  GoToRow(12);
  std::remove("config.dat");
  RunHeld({KEY_LEFT});
  EXPECT_TRUE(TestFileExists("config.dat"));
  std::remove("config.dat");
  RunHeld({KEY_LEFT}, 20);
  EXPECT_TRUE(TestFileExists("config.dat"));  // the held repeat saves on row 12 too
  EXPECT_EQ(MasterVolumes[0], 1.0f);
}

TEST_F(OptionsTest, WindowSizeStepsThroughFourScalesFromAnyScale) {
  struct Case {
    int scale, step, result;
  } cases[] = {{100, 1, 125}, {125, 1, 160}, {160, 1, 200}, {200, 1, 100}, {100, -1, 200}, {125, -1, 100},
               {50, -1, 200}, {250, -1, 200}, {50, 1, 100},   {250, 1, 100},  {320, -1, 100}, {320, 1, 100},
               {500, -1, 100}, {500, 1, 100}, {100, 0, 100},  {160, 0, 160}};
  for (const Case &c : cases) EXPECT_EQ(StepWindowScale(c.scale, c.step), c.result) << c.scale << " " << c.step;
  EnterOptions();
  GoToRow(9);
  Press(KEY_RIGHT);
  EXPECT_EQ(WindowScalePercent, 125);
  EXPECT_STREQ(TimedMessage.Text, "1.25倍 (800×600)");
  EXPECT_EQ(TimedMessage.Frames, 98);  // shown by two frames since
  Press(KEY_LEFT);
  Press(KEY_LEFT);
  EXPECT_EQ(WindowScalePercent, 200);
  EXPECT_STREQ(TimedMessage.Text, "2.00倍 (1280×960)");
}

TEST_F(OptionsTest, PacingAndDrawFrequencyRowsWrapAndAskForTheFlipWait) {
  EnterOptions();
  GoToRow(2);
  ASSERT_EQ(VsyncMode, 2);
  FlipWaitReapply = 0;
  RunHeld({KEY_RIGHT});
  EXPECT_EQ(VsyncMode, 1);
  EXPECT_EQ(FlipWaitReapply, 1);  // left for the next frame's settings
  RunHeld({});
  EXPECT_EQ(FlipWaitReapply, 0);
  Press(KEY_RIGHT);
  EXPECT_EQ(VsyncMode, 2);
  Press(KEY_LEFT);
  EXPECT_EQ(VsyncMode, 1);
  GoToRow(10);
  const int right[3] = {1, 2, 0};
  for (int expected : right) {
    Press(KEY_RIGHT);
    EXPECT_EQ(DrawFrequency, expected);
  }
  Press(KEY_LEFT);
  EXPECT_EQ(DrawFrequency, 2);
  Press(KEY_LEFT);
  EXPECT_EQ(DrawFrequency, 1);
}

TEST_F(OptionsTest, DefaultsResetTheSettingsButNotTheKeysOrTheWindow) {
  MasterVolumes[0] = 0.2f;
  MasterVolumes[1] = 0.3f;
  MasterVolumes[2] = 0.4f;
  Use16BitColour = 1;
  VsyncMode = 1;
  RunInBackground = 1;
  ShowFps = 1;
  WindowScalePercent = 160;
  DrawFrequency = 2;
  KeyConfig.KeyCodes[4] = 46;
  EnterOptions();
  OptionScreenModeWork = 0;
  int windowed = IsWindowed();
  GoToRow(11);
  Press(KEY_Z);
  for (float v : MasterVolumes) EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(OptionScreenModeWork, 1);
  EXPECT_EQ(IsWindowed(), windowed);
  EXPECT_EQ(Use16BitColour, 0);
  EXPECT_EQ(VsyncMode, 2);
  EXPECT_EQ(RunInBackground, 0);
  EXPECT_EQ(ShowFps, 0);
  EXPECT_EQ(WindowScalePercent, 100);
  EXPECT_EQ(DrawFrequency, 0);
  EXPECT_EQ(KeyConfig.KeyCodes[4], 46);
}

TEST_F(OptionsTest, AuditionsDrawOneRandomNumberEach) {
  EnterOptions();
  GoToRow(6);
  uint32_t before = RandomDrawCount;
  Press(KEY_Z);
  EXPECT_EQ(RandomDrawCount - before, 1u);
  GoToRow(7);
  before = RandomDrawCount;
  Press(KEY_Z);
  EXPECT_EQ(RandomDrawCount - before, 1u);
  GoToRow(8);
  before = RandomDrawCount;
  Press(KEY_Z);
  EXPECT_EQ(RandomDrawCount - before, 0u);
}

TEST_F(OptionsTest, CancelJumpsToTheLastRowAndASecondOneLeavesApplyingTheWindowMode) {
  EnterOptions();
  GoToRow(4);
  Press(KEY_X);
  EXPECT_EQ(OptionItem, 12);
  EXPECT_EQ(CurrentScene, SceneOptions);
  int windowed = IsWindowed();
  GoToRow(0);
  Press(KEY_RIGHT);
  EXPECT_EQ(OptionScreenModeWork, 1 - windowed);
  EXPECT_EQ(IsWindowed(), windowed);  // nothing yet
  Press(KEY_X);
  Press(KEY_X);
  EXPECT_EQ(OptionState, 10);
  EXPECT_EQ(CurrentScene, SceneTitle);
  EXPECT_EQ(IsWindowed(), 1 - windowed);  // applied on the way out
  EXPECT_EQ(FullScreen, windowed);
  // Leaving without a change leaves the window alone.
  EnterOptions();
  GoToRow(12);
  Press(KEY_Z);
  EXPECT_EQ(CurrentScene, SceneTitle);
  EXPECT_EQ(IsWindowed(), 1 - windowed);
  ChangeWindowMode(windowed);
}

TEST_F(OptionsTest, TheHelpLineScrollsTwoPixelsAFrameAndStartsAgainPastTheScreen) {
  EnterOptions();
  EXPECT_EQ(HelpScroll, -638);
  RunHeld({}, 5);
  EXPECT_EQ(HelpScroll, -628);
  HelpScroll = 638;
  RunHeld({});
  EXPECT_EQ(HelpScroll, 640);
  RunHeld({});
  EXPECT_EQ(HelpScroll, 0);
  EXPECT_STREQ(GetOptionHelpText(3), "キーコンフィグ画面に移ります。");
  EXPECT_STREQ(GetKeyConfigHelpText(4), "JUMP：ジャンプします。↓と同時押しでスライディング。");
  EXPECT_STREQ(GetKeyConfigHelpText(13), "EXIT：設定を保存して前の画面に戻ります。");
}

TEST_F(OptionsTest, KeyCaptureExchangesWithinTheGroupsAndSavesOnlyItsColumn) {
  EnterOptions();
  OpenKeyConfig();
  struct Case {
    int row, key;
    int afterRow, afterOther, other;
  } cases[] = {
      {5, KEY_Z, KEY_Z, KEY_X, 4},   // Jump's key to Shot: Jump takes Shot's old key
      {10, KEY_X, KEY_X, KEY_X, 4},  // a game button's key to OK: shared
      {11, KEY_X, KEY_X, KEY_Z, 10}, // OK's key to Cancel: exchanged
  };
  for (const Case &c : cases) {
    OptionKeyRow = c.row;
    RunHeld({c.key});
    RunHeld({});
    EXPECT_EQ(OptionKeyRow, c.row + 1);
    EXPECT_EQ(OptionKeyWork[c.row], c.afterRow) << c.row;
    EXPECT_EQ(OptionKeyWork[c.other], c.afterOther) << c.row;
  }
  EXPECT_EQ(KeyConfig.KeyCodes[5], KEY_X);  // nothing saved yet
  OptionPadWork[0] = 0x4000;                // a pad edit, dropped by the keyboard exit
  OptionKeyRow = 12;
  RunHeld({KEY_SPACE});
  EXPECT_EQ(OptionState, -1);
  EXPECT_EQ(HelpScroll, -640);
  EXPECT_EQ(KeyConfig.KeyCodes[4], KEY_X);
  EXPECT_EQ(KeyConfig.KeyCodes[5], KEY_Z);
  EXPECT_EQ(KeyConfig.KeyCodes[10], KEY_Z);
  EXPECT_EQ(KeyConfig.KeyCodes[11], KEY_X);
  EXPECT_EQ(KeyConfig.PadMasks[0], 0x10);
  RunHeld({});
  EXPECT_EQ(OptionState, 0);
}

// The first frame back from the key configuration reads no input: the
// buttons keep what the last input read left in them, the last nested frame
// of the cross-fade that opened the key configuration (the key capture reads
// the keyboard, not the buttons). That frame ends in the option rows
// whatever its buttons ask: an OK that went down on that last nested frame is
// still Pressed on the return frame, and picks row 3 there, yet the frame
// ends with OptionState 0; the next frame reads the input again (Z up).
// The opening frame pumps the window's events 12 times: in each of the
// cross-fade's 11 nested frames (alpha 255, 230, ..., 5: 25 a frame) and at
// its end; it presents after each nested frame and at its end, 12 presents.
// Z goes down after the 10th present, on the 11th pump, and the 11th nested
// frame reads it Pressed. The plain return lets Z go before the opening:
// the buttons come back with OK up.
TEST_F(OptionsTest, TheReturnFrameEndsInTheOptionRowsWhateverItsKeptButtonsAsk) {
  struct Case {
    const char *Name;
    int PressZAfter;
    int OkOnReturn;
  } cases[] = {
      {"plain return", -1, ButtonStateUp},
      {"Z down on the last nested frame of the opening", 10, ButtonStatePressed},
  };
  RealPresent = Pacing.Present;
  Pacing.Present = PressingPresent;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    EnterOptions();
    GoToRow(3);
    RunHeld({KEY_Z});
    ASSERT_EQ(OptionState, 1);
    SetHeldKeys({});
    PresentsSeen = 0;
    PressZAfterPresent = c.PressZAfter;
    RunPasses(1);
    PressZAfterPresent = -1;
    ASSERT_EQ(PresentsSeen, 12);
    ASSERT_EQ(OptionState, 2);
    // The player lets Z go and presses every row's own key again, then a key
    // on the exit row: nothing changes and the configuration closes.
    RunHeld({});
    int keys[12];
    for (int row = 0; row < 12; row++) keys[row] = KeyConfig.KeyCodes[row];
    for (int row = 0; row < 12; row++) Press(keys[row]);
    ASSERT_EQ(OptionKeyRow, 12);
    RunHeld({KEY_SPACE});
    ASSERT_EQ(OptionState, -1);
    for (int row = 0; row < 12; row++) EXPECT_EQ(KeyConfig.KeyCodes[row], keys[row]) << row;
    EXPECT_EQ(FrameButtons[ButtonOk], c.OkOnReturn);
    RunHeld({});
    EXPECT_EQ(OptionState, 0);
    EXPECT_EQ(OptionItem, 3);
    RunHeld({});
    EXPECT_EQ(OptionState, 0);
    RunHeld({KEY_X});  // Cancel to the last row, and leave
    RunHeld({});
    RunHeld({KEY_X});
    RunHeld({});
    ASSERT_EQ(CurrentScene, SceneTitle);
  }
}

TEST_F(OptionsTest, PadCaptureExchangesInItsTwoGroupsIgnoresDirectionsAndSavesOnlyPads) {
  ASSERT_TRUE(AttachVirtualPad());
  EnterOptions();
  OpenKeyConfig();
  auto tap = [](SDL_GameControllerButton button) {
    SetVirtualPadButton(button, true);
    RunHeld({});
    SetVirtualPadButton(button, false);
    RunHeld({});
  };
  tap(SDL_CONTROLLER_BUTTON_DPAD_UP);  // a direction: no button
  EXPECT_EQ(OptionPadRow, 0);
  OptionPadRow = 1;
  tap(SDL_CONTROLLER_BUTTON_X);  // 0x40 to Shot
  EXPECT_EQ(OptionPadWork[1], 0x40);
  EXPECT_EQ(OptionPadWork[0], 0x10);
  OptionPadRow = 0;
  tap(SDL_CONTROLLER_BUTTON_X);  // Shot's button to Jump: exchanged
  EXPECT_EQ(OptionPadWork[0], 0x40);
  EXPECT_EQ(OptionPadWork[1], 0x10);
  OptionPadRow = 6;
  tap(SDL_CONTROLLER_BUTTON_B);  // Cancel's button to OK: exchanged in the second group
  EXPECT_EQ(OptionPadWork[6], 0x20);
  EXPECT_EQ(OptionPadWork[7], 0x10);
  OptionKeyWork[0] = 46;  // a key edit, dropped by the pad exit
  OptionPadRow = 8;
  tap(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(KeyConfig.PadMasks[0], 0x40);
  EXPECT_EQ(KeyConfig.PadMasks[6], 0x20);
  EXPECT_EQ(KeyConfig.KeyCodes[0], 203);
  EXPECT_EQ(OptionState, 0);
  DetachVirtualPad();
}

TEST_F(OptionsTest, KeyNamesAreExactlyTheKeysTheCaptureTakes) {
  std::set<int> named;
  for (const KeyNameEntry &entry : KeyNameTable) {
    EXPECT_STRNE(entry.Name, "") << entry.Code;
    named.insert(entry.Code);
  }
  EXPECT_EQ(named.size(), 100u);
  // Every key the platform can report: captured exactly when it has a name.
  int checked = 0;
  CaptureLatch = 0;
  for (int s = 1; s < SDL_NUM_SCANCODES; s++) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = (SDL_Scancode)s;
    SDL_PushEvent(&event);
    PumpMessages();
    unsigned char snapshot[256];
    ReadKeyboardSnapshot(snapshot);
    int code = (int)(std::find_if(snapshot, snapshot + 256, [](unsigned char b) { return b != 0; }) - snapshot);
    int captured = -1, device = CaptureConfigKey(&captured);
    if (code < 256) {
      checked++;
      EXPECT_EQ(device == 0 && captured == code, named.count(code) == 1) << code;
    }
    event.type = SDL_KEYUP;
    SDL_PushEvent(&event);
    PumpMessages();
    CaptureConfigKey(&captured);
  }
  EXPECT_GE(checked, 97);
  EXPECT_STREQ(GetKeyName(203), "←");
  EXPECT_STREQ(GetKeyName(13), "");
  EXPECT_STREQ(GetKeyName(-5), "");
  EXPECT_STREQ(GetKeyName(300), "");
  char pad[8];
  const int masks[][2] = {{0x10, 1}, {0x800, 8}, {(int)0x80000000u, 28}};
  for (const auto &m : masks) {
    FormatPadButtonName(m[0], pad, sizeof pad);
    EXPECT_EQ(std::atoi(pad), m[1]);
  }
  for (int bad : {0, 0x8, 0x30, -1}) {
    FormatPadButtonName(bad, pad, sizeof pad);
    EXPECT_STREQ(pad, "") << bad;
  }
}

TEST_F(OptionsTest, VolumeBarsFillInProportionToTheVolume) {
  MasterVolumes[0] = 0.5f;
  MasterVolumes[1] = 1.0f;
  MasterVolumes[2] = 0.0f;
  EnterOptions();
  RunHeld({});
  // BGM at y 229: the fill is trunc(215 x 0.5) = 107 pixels wide from x 302.
  EXPECT_EQ(BackBufferPixel(300, 229), BarFrame);
  EXPECT_EQ(BackBufferPixel(302, 231), BarFill);
  EXPECT_EQ(BackBufferPixel(302 + 106, 231), BarFill);
  EXPECT_EQ(BackBufferPixel(302 + 107, 231), BarFrame);
  EXPECT_EQ(BackBufferPixel(302 + 106, 231 + 13), BarFill);
  EXPECT_EQ(BackBufferPixel(302 + 106, 231 + 14), BarFrame);
  // SE at y 257, full: 215 pixels.
  EXPECT_EQ(BackBufferPixel(302 + 214, 259), BarFill);
  EXPECT_EQ(BackBufferPixel(302 + 215, 259), BarFrame);
  // Voice at y 284, silent: no fill.
  EXPECT_EQ(BackBufferPixel(302, 286), BarFrame);
  EXPECT_EQ(BackBufferPixel(300 + 218, 284 + 17), BarFrame);
  EXPECT_EQ(BackBufferPixel(300 + 219, 284), 0u);
}

}  // namespace
