// Buttons: edge states, the keyboard mapping through the key configuration,
// direction rules, auto-repeat, key capture for the key configuration.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "frame/character_mode.h"
#include "frame/config.h"
#include "frame/input.h"
#include "platform/system.h"
#include "support/headless.h"


namespace {

TEST(ButtonStateTest, Transitions) {
  struct Step {
    int From, Held, To;
  };
  const Step steps[] = {
      {0, 1, 1}, {0, 0, 0}, {1, 1, 2}, {1, 0, 3}, {2, 1, 2}, {2, 0, 3}, {3, 1, 1}, {3, 0, 0}, {7, 1, 7}, {-1, 0, -1},
  };
  for (const Step &s : steps) {
    int state = s.From;
    StepButtonState(s.Held, &state);
    EXPECT_EQ(state, s.To) << "from " << s.From << " held " << s.Held;
  }
}

TEST(ButtonStateTest, DirectionFromTheFourDirectionButtons) {
  struct Case {
    int Left, Right, Up, Down, Direction;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {0, 1, 0, 1, 2}, {0, 0, 0, 1, 3}, {1, 0, 0, 1, 4}, {1, 0, 0, 0, 5},
      {1, 0, 1, 0, 6}, {0, 0, 1, 0, 7}, {0, 1, 1, 0, 8}, {1, 1, 0, 0, 0}, {0, 0, 1, 1, 0}, {1, 1, 1, 0, 0},
      {1, 0, 1, 1, 0}, {1, 1, 1, 1, 0}, {0, 3, 0, 0, 1},  // a button on its released frame still counts
  };
  for (const Case &c : cases) {
    ClearInput(1);
    FrameButtons[ButtonLeft] = c.Left;
    FrameButtons[ButtonRight] = c.Right;
    FrameButtons[ButtonUp] = c.Up;
    FrameButtons[ButtonDown] = c.Down;
    FrameButtons[ButtonJump] = 2;
    EXPECT_EQ(GetDirection(), c.Direction) << c.Left << c.Right << c.Up << c.Down;
  }
}

TEST(ButtonStateTest, AutoRepeatFiresFirstThenAfterTheDelayEveryCall) {
  int counter = 0;
  std::vector<int> fired;
  for (int call = 1; call <= 25; call++) {
    if (StepAutoRepeat(&counter, 20, -1) == 0) fired.push_back(call);
  }
  EXPECT_EQ(fired, (std::vector<int>{1, 21, 22, 23, 24, 25}));
}

TEST(ButtonStateTest, ClearMoveInputKeepsPauseOkCancelAndTheSecondCharactersWeaponButtons) {
  for (int mode = 0; mode <= 1; mode++) {
    SwitchCharacterMode(mode, CharacterMode);
    for (int &b : FrameButtons) b = 2;
    ClearMoveInput();
    for (int b = 0; b < ButtonCount; b++) {
      bool kept = b == ButtonPause || b == ButtonOk || b == ButtonCancel ||
                  (mode == 0 && (b == ButtonWeaponLeft || b == ButtonWeaponRight));
      EXPECT_EQ(FrameButtons[b], kept ? 2 : 0) << "mode " << mode << " button " << b;
    }
  }
  SwitchCharacterMode(0, CharacterMode);
  EXPECT_EQ(ClearInput(0), 0);
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartHeadlessGame(), 0); }
  void TearDown() override {
    ReleaseAllKeys();
    StopHeadlessGame();
  }
  std::vector<int> JumpStates(const std::vector<bool> &held) {
    SetHeldKeys({});
    ClearInput(1);
    std::vector<int> states;
    for (bool down : held) {
      SetHeldKeys(down ? std::vector<int>{KEY_Z} : std::vector<int>{});
      UpdateInput();
      states.push_back(FrameButtons[ButtonJump]);
    }
    return states;
  }
};

TEST_F(KeyboardTest, OneKeyDrivesEveryButtonItIsConfiguredFor) {
  SetKey(KEY_Z, true);
  UpdateInput();
  EXPECT_EQ(FrameButtons[ButtonJump], ButtonStatePressed);
  EXPECT_EQ(FrameButtons[ButtonOk], ButtonStatePressed);
  EXPECT_EQ(FrameButtons[ButtonShot], ButtonStateUp);
  UpdateInput();
  EXPECT_EQ(FrameButtons[ButtonJump], ButtonStateHeld);
  EXPECT_EQ(FrameButtons[ButtonOk], ButtonStateHeld);
}

TEST_F(KeyboardTest, EdgeStatesFollowTheKey) {
  // A one-frame press reads 1, then 3, then 0.
  EXPECT_EQ(JumpStates({true, false, false}), (std::vector<int>{1, 3, 0}));
  // A button let go and pressed again at once is a new press.
  EXPECT_EQ(JumpStates({true, true, false, true, true}), (std::vector<int>{1, 2, 3, 1, 2}));
  // With nothing held, a held button goes through released to up.
  EXPECT_EQ(JumpStates({true, true, false, false}), (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(KeyboardTest, RemappedKeyCodeDrivesTheButton) {
  KeyConfig.KeyCodes[ButtonShot] = KEY_C;
  SetKey(KEY_X, true);
  SetKey(KEY_C, true);
  UpdateInput();
  EXPECT_EQ(FrameButtons[ButtonShot], ButtonStatePressed);
  EXPECT_EQ(FrameButtons[ButtonCancel], ButtonStatePressed) << "X still serves Cancel";
  KeyConfig.KeyCodes[ButtonShot] = KEY_X;
}

TEST_F(KeyboardTest, AKeyboardWithAConfiguredKeyHeldIsTheActiveDevice) {
  unsigned char snapshot[256] = {};
  EXPECT_EQ(FindActiveInputDevice(snapshot), -1) << "no key held and no pad connected";
  snapshot[KEY_RETURN] = 1;
  EXPECT_EQ(FindActiveInputDevice(snapshot), 0);
  unsigned char unconfigured[256] = {};
  unconfigured[KEY_F5] = 1;
  EXPECT_EQ(FindActiveInputDevice(unconfigured), -1);
}

TEST_F(KeyboardTest, CaptureTakesTheLowestPermittedHeldKeyAfterEverythingWasLetGo) {
  int code = 0;
  EXPECT_EQ(CaptureConfigKey(&code), -1);
  // 13, 40, 41 and 69 are not permitted; Z (44) is the lowest permitted one held.
  for (int key : {13, 40, 41, 69, (int)KEY_Z, (int)KEY_DELETE}) SetKey(key, true);
  EXPECT_EQ(CaptureConfigKey(&code), 0);
  EXPECT_EQ(code, KEY_Z);
  // Still held: nothing new until all input is let go.
  code = 0;
  EXPECT_EQ(CaptureConfigKey(&code), -1);
  ReleaseAllKeys();
  EXPECT_EQ(CaptureConfigKey(&code), -1);
  SetKey(KEY_ESCAPE, true);
  EXPECT_EQ(CaptureConfigKey(&code), 0);
  EXPECT_EQ(code, KEY_ESCAPE);
  ReleaseAllKeys();
  CaptureConfigKey(&code);
  // Only keys that are not permitted: nothing is captured.
  SetKey(13, true);
  SetKey(219, true);
  EXPECT_EQ(CaptureConfigKey(&code), -1);
}

// A mouse button goes down or up as an SDL event, handled at once.
void SetMouseButton(uint8_t sdlButton, bool down) {
  SDL_Event event = {};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = sdlButton;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&event);
  PumpMessages();
}

TEST_F(KeyboardTest, AHeldMouseButtonBlocksACaptureLikeAHeldKey) {
  int code = 0;
  ReleaseAllKeys();
  CaptureConfigKey(&code);
  const struct {
    uint8_t Button;
    int Bit;
  } buttons[] = {{SDL_BUTTON_LEFT, MOUSE_BUTTON_LEFT}, {SDL_BUTTON_RIGHT, MOUSE_BUTTON_RIGHT},
                 {SDL_BUTTON_MIDDLE, MOUSE_BUTTON_MIDDLE}};
  for (const auto &b : buttons) {
    SetMouseButton(b.Button, true);
    EXPECT_EQ(ReadMouseButtons(), b.Bit);
    EXPECT_EQ(CheckAnyInputHeld(7), 4);
    EXPECT_EQ(CheckAnyInputHeld(3), 0) << "keys and pads only";
    EXPECT_EQ(CaptureConfigKey(&code), -1);
    // A key pressed while the button is still held is not taken...
    SetKey(KEY_Z, true);
    code = 0;
    EXPECT_EQ(CaptureConfigKey(&code), -1);
    EXPECT_EQ(code, 0);
    // ...nor while the key stays held after the button is let go.
    SetMouseButton(b.Button, false);
    EXPECT_EQ(CaptureConfigKey(&code), -1);
    ReleaseAllKeys();
    EXPECT_EQ(CheckAnyInputHeld(7), 0);
    EXPECT_EQ(CaptureConfigKey(&code), -1);
    // Everything let go: the next key is taken.
    SetKey(KEY_Z, true);
    EXPECT_EQ(CaptureConfigKey(&code), 0);
    EXPECT_EQ(code, KEY_Z);
    ReleaseAllKeys();
    CaptureConfigKey(&code);
  }
  // A button held when the window loses the focus does not stay down.
  SetMouseButton(SDL_BUTTON_LEFT, true);
  SDL_Event focus = {};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&focus);
  PumpMessages();
  EXPECT_EQ(ReadMouseButtons(), 0);
}

}  // namespace

namespace {

class PadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartHeadlessGame(), 0);
    ASSERT_TRUE(AttachVirtualPad());
  }
  void TearDown() override {
    ReleaseAllKeys();
    DetachVirtualPad();
    StopHeadlessGame();
  }
};

TEST_F(PadTest, PadDrivesTheButtonsThroughItsMasks) {
  SetVirtualPadButton(SDL_CONTROLLER_BUTTON_A, true);  // 0x10: Jump and OK
  SetVirtualPadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(ReadPadButtons(1), 0x10 | PadLeft);
  UpdateInput();
  EXPECT_EQ(FrameButtons[ButtonJump], ButtonStatePressed);
  EXPECT_EQ(FrameButtons[ButtonOk], ButtonStatePressed);
  EXPECT_EQ(FrameButtons[ButtonLeft], ButtonStatePressed);
  EXPECT_EQ(FrameButtons[ButtonShot], ButtonStateUp);
  SetVirtualPadButton(SDL_CONTROLLER_BUTTON_A, false);
  UpdateInput();
  EXPECT_EQ(FrameButtons[ButtonJump], ButtonStateReleased);
  EXPECT_EQ(FrameButtons[ButtonLeft], ButtonStateHeld);
}

TEST_F(PadTest, AHeldConfiguredKeyWinsOverThePad) {
  SetKey(KEY_Z, true);
  SetVirtualPadButton(SDL_CONTROLLER_BUTTON_B, true);  // 0x20: Shot and Cancel
  UpdateInput();
  EXPECT_EQ(FrameButtons[ButtonJump], ButtonStatePressed);
  EXPECT_EQ(FrameButtons[ButtonShot], ButtonStateUp) << "the pad is not read while a key is held";
  // Held on the keyboard, then on the pad: the button goes on as held.
  SetVirtualPadButton(SDL_CONTROLLER_BUTTON_A, true);
  SetKey(KEY_Z, false);
  UpdateInput();
  EXPECT_EQ(FrameButtons[ButtonJump], ButtonStateHeld);
  EXPECT_EQ(FrameButtons[ButtonShot], ButtonStatePressed);
}

TEST_F(PadTest, CaptureTakesTheLowestPadButtonButNotDirections) {
  int code = 0;
  EXPECT_EQ(CaptureConfigKey(&code), -1);
  SetVirtualPadButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(CaptureConfigKey(&code), -1) << "directions alone are no capture";
  SetVirtualPadButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  CaptureConfigKey(&code);
  SetVirtualPadButton(SDL_CONTROLLER_BUTTON_Y, true);  // 0x80
  SetVirtualPadButton(SDL_CONTROLLER_BUTTON_X, true);  // 0x40
  EXPECT_EQ(CaptureConfigKey(&code), 1);
  EXPECT_EQ(code, 0x40);
}

}  // namespace
