// Keyboard snapshot fed from SDL key events, and pads from SDL game controllers.
#include <SDL.h>

#include <thread>

#include "platform/system.h"
#include "system_test_env.h"

static void PushKey(SDL_Scancode scancode, int down, Uint16 mod = KMOD_NONE) {
  SDL_Event event = {};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  event.key.keysym.mod = mod;
  event.key.windowID = SDL_GetWindowID((SDL_Window *)QueryMainWindow());
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

class SystemInputTest : public SystemTest {};

TEST_F(SystemInputTest, InjectedKeysReachTheSnapshotAtTheirCodes) {
  ASSERT_EQ(StartPlatform(), 0);
  struct Case {
    SDL_Scancode scancode;
    int code;
  };
  const Case cases[] = {
      {SDL_SCANCODE_LEFT, 203},   {SDL_SCANCODE_RIGHT, 205},   {SDL_SCANCODE_UP, 200},
      {SDL_SCANCODE_DOWN, 208},   {SDL_SCANCODE_Z, 44},        {SDL_SCANCODE_X, 45},
      {SDL_SCANCODE_ESCAPE, 1},   {SDL_SCANCODE_F12, 88},      {SDL_SCANCODE_PAUSE, 197},
      {SDL_SCANCODE_RETURN, 28},  {SDL_SCANCODE_SPACE, 57},    {SDL_SCANCODE_A, 30},
      {SDL_SCANCODE_S, 31},       {SDL_SCANCODE_F1, 59},       {SDL_SCANCODE_F10, 68},
      {SDL_SCANCODE_F11, 87},     {SDL_SCANCODE_INSERT, 210},  {SDL_SCANCODE_DELETE, 211},
      {SDL_SCANCODE_HOME, 199},   {SDL_SCANCODE_END, 207},     {SDL_SCANCODE_PAGEUP, 201},
      {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157},
      {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_RALT, 184},  {SDL_SCANCODE_INTERNATIONAL3, 125},
  };
  for (const Case &c : cases) {
    PushKey(c.scancode, 1);
    ASSERT_EQ(PumpMessages(), 0);
    unsigned char snapshot[256];
    ASSERT_EQ(ReadKeyboardSnapshot(snapshot), 0);
    for (int code = 0; code < 256; code++)
      ASSERT_EQ(snapshot[code], code == c.code ? 1 : 0) << "scancode " << c.scancode << " code " << code;
    PushKey(c.scancode, 0);
    ASSERT_EQ(PumpMessages(), 0);
    ReadKeyboardSnapshot(snapshot);
    EXPECT_EQ(snapshot[c.code], 0);
  }
}

TEST_F(SystemInputTest, SeveralKeysHeldTogether) {
  ASSERT_EQ(StartPlatform(), 0);
  PushKey(SDL_SCANCODE_LEFT, 1);
  PushKey(SDL_SCANCODE_Z, 1);
  PushKey(SDL_SCANCODE_Z, 1);  // key repeat
  PumpMessages();
  unsigned char snapshot[256];
  ReadKeyboardSnapshot(snapshot);
  EXPECT_EQ(snapshot[KEY_LEFT], 1);
  EXPECT_EQ(snapshot[KEY_Z], 1);
  PushKey(SDL_SCANCODE_LEFT, 0);
  PumpMessages();
  ReadKeyboardSnapshot(snapshot);
  EXPECT_EQ(snapshot[KEY_LEFT], 0);
  EXPECT_EQ(snapshot[KEY_Z], 1);
}

// Losing the focus leaves the keys to the keyboard's own events (a key held
// through it reads as held); a shutdown lets go of them.
TEST_F(SystemInputTest, ShutdownLetsGoOfKeysAndLostFocusKeepsThem) {
  ASSERT_EQ(StartPlatform(), 0);
  PushKey(SDL_SCANCODE_X, 1);
  PumpMessages();
  unsigned char snapshot[256];
  ReadKeyboardSnapshot(snapshot);
  EXPECT_EQ(snapshot[KEY_X], 1);
  SetKeepRunningInBackground(1);
  SDL_Event event = {};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&event);
  PumpMessages();
  ReadKeyboardSnapshot(snapshot);
  EXPECT_EQ(snapshot[KEY_X], 1);
  PushKey(SDL_SCANCODE_X, 0);
  PumpMessages();
  ReadKeyboardSnapshot(snapshot);
  EXPECT_EQ(snapshot[KEY_X], 0);
  PushKey(SDL_SCANCODE_X, 1);
  PumpMessages();
  ShutdownPlatform();
  ReadKeyboardSnapshot(snapshot);
  EXPECT_EQ(snapshot[KEY_X], 0);
}

static void PushFocusEvent(SDL_WindowEventID id) {
  SDL_Event event = {};
  event.type = SDL_WINDOWEVENT;
  event.window.event = id;
  event.window.windowID = SDL_GetWindowID((SDL_Window *)QueryMainWindow());
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Without a keymap to ask (the dummy driver), the key-downs that come in the
// pump that brings the focus back, as SDL sends them for the modifiers held
// then: Shift, read as held when the focus went, is held again; Alt went down
// in another program and counts only once let go and pressed again. A key
// pressed in a later pump counts at once.
TEST_F(SystemInputTest, KeyDownsThatComeWithTheFocusCountOnlyForKeysHeldAtTheLoss) {
  ASSERT_EQ(StartPlatform(), 0);
  SetKeepRunningInBackground(1);
  unsigned char snapshot[256];
  PushKey(SDL_SCANCODE_LSHIFT, 1);
  PumpMessages();
  ReadKeyboardSnapshot(snapshot);
  ASSERT_EQ(snapshot[42], 1);
  PushKey(SDL_SCANCODE_LSHIFT, 0);  // SDL lets go of every key with the loss
  PushFocusEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PumpMessages();
  ReadKeyboardSnapshot(snapshot);

  PushFocusEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushKey(SDL_SCANCODE_LSHIFT, 1);
  PushKey(SDL_SCANCODE_LALT, 1);
  PumpMessages();
  ReadKeyboardSnapshot(snapshot);
  EXPECT_EQ(snapshot[42], 1);
  EXPECT_EQ(snapshot[56], 0);

  PushKey(SDL_SCANCODE_LALT, 1);  // Alt's repeat
  PushKey(SDL_SCANCODE_LCTRL, 1);
  PumpMessages();
  ReadKeyboardSnapshot(snapshot);
  EXPECT_EQ(snapshot[56], 0);
  EXPECT_EQ(snapshot[29], 1);

  PushKey(SDL_SCANCODE_LALT, 0);
  PumpMessages();
  PushKey(SDL_SCANCODE_LALT, 1);
  PumpMessages();
  ReadKeyboardSnapshot(snapshot);
  EXPECT_EQ(snapshot[56], 1);
}

// The focus's return with Left Alt and X down, added to the queue at once so
// that one pump handles all three, as SDL reports them when Alt is held in
// another program and X is pressed in the game's window right after the
// return. Alt carries SDL's modifier state.
static void QueueFocusReturnWithAltAndX() {
  Uint32 windowId = SDL_GetWindowID((SDL_Window *)QueryMainWindow());
  SDL_Event events[3] = {};
  events[0].type = SDL_WINDOWEVENT;
  events[0].window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  events[0].window.windowID = windowId;
  const SDL_Scancode keys[2] = {SDL_SCANCODE_LALT, SDL_SCANCODE_X};
  for (int i = 0; i < 2; i++) {
    SDL_Event &event = events[1 + i];
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = keys[i];
    event.key.keysym.sym = SDL_GetKeyFromScancode(keys[i]);
    event.key.keysym.mod = KMOD_LALT;
    event.key.windowID = windowId;
  }
  ASSERT_EQ(SDL_PeepEvents(events, 3, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 3);
}

// Without a keymap to ask (the dummy driver), the focus goes and comes back
// with Left Alt and X down in the pump of the return. SDL sends the
// modifiers held at the return with it, and no other key: X was pressed in
// the game's window and reads pressed on the next pass; Alt, not held at the
// loss, is another program's. Both while running in the background and while
// the window waits for the focus.
TEST_F(SystemInputTest, AKeyDownWithTheReturnThatSdlDoesNotResendActs) {
  for (int background : {1, 0}) {
    SCOPED_TRACE(background ? "running in the background" : "waiting for the focus");
    ASSERT_EQ(StartPlatform(), 0);
    SetKeepRunningInBackground(background);
    unsigned char snapshot[256];
    PushFocusEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    if (background) {
      ASSERT_EQ(PumpMessages(), 0);
      ReadKeyboardSnapshot(snapshot);
      QueueFocusReturnWithAltAndX();
      ASSERT_EQ(PumpMessages(), 0);
    } else {
      std::thread returner([] {
        SDL_Delay(150);
        QueueFocusReturnWithAltAndX();
      });
      ASSERT_EQ(PumpMessages(), 0);  // waits for the return
      returner.join();
    }
    ASSERT_EQ(IsWindowActive(), 1);
    ReadKeyboardSnapshot(snapshot);
    EXPECT_EQ(snapshot[KEY_X], 1);
    EXPECT_EQ(snapshot[56], 0);  // Left Alt
    ShutdownPlatform();
  }
}

TEST_F(SystemInputTest, UnmappedScancodesAreIgnored) {
  ASSERT_EQ(StartPlatform(), 0);
  PushKey(SDL_SCANCODE_AUDIOMUTE, 1);
  PumpMessages();
  unsigned char snapshot[256];
  ReadKeyboardSnapshot(snapshot);
  for (int code = 0; code < 256; code++) EXPECT_EQ(snapshot[code], 0);
}

TEST_F(SystemInputTest, NoPadsReadAsNothing) {
  ASSERT_EQ(StartPlatform(), 0);
  for (int device = 0; device <= 5; device++) EXPECT_EQ(ReadPadButtons(device), 0);
}

// A virtual controller stands in for a real pad.
TEST_F(SystemInputTest, VirtualControllerDrivesPadOne) {
  ASSERT_EQ(StartPlatform(), 0);
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual joysticks in this SDL: " << SDL_GetError();
  PumpMessages();
  if (GetPadCount() == 0) {
    SDL_JoystickDetachVirtual(index);
    GTEST_SKIP() << "the virtual joystick is not a game controller here";
  }
  SDL_Joystick *joystick = SDL_JoystickOpen(index);
  ASSERT_NE(joystick, nullptr);
  EXPECT_EQ(ReadPadButtons(1), 0);

  struct Case {
    int button;
    int bit;
  };
  const Case buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, 0x10},         {SDL_CONTROLLER_BUTTON_B, 0x20},
      {SDL_CONTROLLER_BUTTON_X, 0x40},         {SDL_CONTROLLER_BUTTON_Y, 0x80},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x100}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x200},
      {SDL_CONTROLLER_BUTTON_BACK, 0x400},     {SDL_CONTROLLER_BUTTON_START, 0x800},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x1},  {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x2},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x4}, {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x8},
  };
  for (const Case &c : buttons) {
    SDL_JoystickSetVirtualButton(joystick, c.button, 1);
    EXPECT_EQ(ReadPadButtons(1), c.bit) << "button " << c.button;
    SDL_JoystickSetVirtualButton(joystick, c.button, 0);
    EXPECT_EQ(ReadPadButtons(1), 0);
  }

  // The left stick gives directions only past the dead zone.
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 8000);
  EXPECT_EQ(ReadPadButtons(1), 0);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  EXPECT_EQ(ReadPadButtons(1), 0x4);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -30000);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -30000);
  EXPECT_EQ(ReadPadButtons(1), 0x2 | 0x8);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 30000);
  EXPECT_EQ(ReadPadButtons(1), 0x1);
  EXPECT_EQ(ReadPadButtons(2), 0);

  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(index);
  PumpMessages();
  EXPECT_EQ(GetPadCount(), 0);
  EXPECT_EQ(ReadPadButtons(1), 0);
}

// Pads are numbered in device order; the triggers count as buttons past half.
TEST_F(SystemInputTest, SecondControllerIsPadTwo) {
  ASSERT_EQ(StartPlatform(), 0);
  int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
  if (first < 0 || second < 0) GTEST_SKIP() << "no virtual joysticks in this SDL";
  PumpMessages();
  if (GetPadCount() != 2) GTEST_SKIP() << "virtual joysticks are not game controllers here";
  SDL_Joystick *joystick = SDL_JoystickOpen(second);
  ASSERT_NE(joystick, nullptr);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(ReadPadButtons(1), 0);
  EXPECT_EQ(ReadPadButtons(2), 0x10);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -20000);  // a quarter of the way
  EXPECT_EQ(ReadPadButtons(2), 0);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
  EXPECT_EQ(ReadPadButtons(2), 0x4000 | 0x8000);
  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(second);
  SDL_JoystickDetachVirtual(first);
}
