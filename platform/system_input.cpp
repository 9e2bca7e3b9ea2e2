// Keyboard snapshot, mouse buttons and pads. The snapshot and the mouse
// buttons follow SDL events (so that an event pushed with SDL_PushEvent
// reaches them); the snapshot is indexed by the key codes that
// the settings file stores: scan-code set 1, extended keys 0x80 + code.
// Pads 1 to 4 are the first four SDL game controllers in device order.
//
// The keys through a change of focus: SDL lets go of every key it saw down
// just before it reports the focus loss, and reports a key still held after
// the return only with that key's next repeat, a few frames late. The game
// wants the keys as the player holds them, so that a key held through the
// change reads as held, not as a new press; and a key pressed in another
// program is that program's, even when the player comes back while holding
// it. While the focus is away, and when it comes back, the window system's
// keymap sets the snapshot, but only for the keys the game read as held when
// the focus went, as long as they stay down. A key that went down while the
// window was away is left out until it has been let go. After the return the
// keymap is followed for the keys SDL has not reported since, so that a key
// let go before its first repeat reads released. While the window waits for
// the focus, the kept keys follow the keymap too, so that a key let go while
// away is forgotten even when it goes down again before the return.
//
// The keymap read on the return may already hold keys pressed in the game's
// window after the focus came back. Such a key's press reaches the game ahead
// of the keymap's answer, so it is on its way (in SDL's queue or the window
// system's) at the read; and the X server sends the keys down at the very
// moment the focus arrives, ahead of any key event after it. A key down at
// the read whose press was on its way, that was up when the focus arrived and
// that SDL then reports pressed, was pressed in the game's window, and acts.
// A key down at the read with no press on its way went down elsewhere, even
// when the keys at the arrival lack it: a window system may report those
// before it has applied the keys held as the keyboard comes back (Xwayland
// applies the keys that the compositor reports held a moment after the
// arrival, and sends nothing when it does). For the same reason the keymap is
// read on every pass for kArrivalFollowMs after the return: a key that goes
// down there with neither SDL's report nor a press on its way went down
// without a key event to the game, and is left out like any key pressed in
// another program, its repeats included, until it has been let go.
//
// Where the video driver has no keymap, a key the game last read as held
// keeps its hold while away, and after the return it is let go unless SDL
// reports it down again within kReturnConfirmMs. SDL reports the modifiers
// held at the return (Alt, Control, Shift, the logo keys and Mode) down in
// the pump that brings the focus back: such a key-down in that pump for a key
// the game did not read as held at the loss went down while away, and is
// left out until it has been let go. Any other key-down in that pump is a
// press in the game's window (SDL sends no other key with the focus).
//
// While the window waits for the focus, the keymap is read at most once per
// kAwayKeymapPeriodMs, however many events wake the wait (each read is a
// round trip to the X server).
#include <SDL.h>

#include <cstring>

#include "platform/system.h"
#include "platform/system_internal.h"

static const int kMaxPads = 4;
// A stick counts as a direction past 35% of its travel.
static const int kStickDeadZone = 11468;
static const int kTriggerThreshold = 16384;

// SDL reports a key held through the return with the key's next repeat:
// this waits for repeat rates down to four a second.
static const uint32_t kReturnConfirmMs = 250;
static const double kAwayKeymapPeriodMs = 100.0;
// Far longer than the window system takes to apply the keys held as the
// keyboard comes back, and each read is one round trip to the X server.
static const double kArrivalFollowMs = 1000.0;

static unsigned char KeyboardSnapshot[256];
// The snapshot as the game last read it.
static unsigned char LastReadSnapshot[256];
// Keys the game read as held when the focus went that the keymap has held
// ever since (only where the window system can be asked).
static unsigned char KeptKeys[256];
// After the return, keys down whose state SDL does not know (it forgot them
// with the loss and reports neither a release nor a press until their next
// repeat): kept keys not reported down again since, and keys that went down
// while the window was away, which do not act until they have been let go.
// The keymap tells when they go up.
static unsigned char ReturnedKeys[256];
static unsigned char AwayKeys[256];
// For a key in AwayKeys: its press was on its way to the game at the keymap
// read that found it down (the keys at the arrival tell whether it was a
// press in the game's window).
static unsigned char PressOnTheWay[256];
static int FollowingKeymap = 0;
// After the return, every pass reads the keymap until ArrivalFollowEndMs
// (GetPreciseMs), for keys that go down without a key event to the game.
static int FollowingArrival = 0;
static double ArrivalFollowEndMs = 0.0;
// Keys kept held through the focus loss that no key event has confirmed
// since (only where the window system cannot be asked).
static unsigned char UnconfirmedKeys[256];
static int FocusAway = 0;
// When the window system last gave its keymap (GetPreciseMs).
static double LastKeymapReadMs = 0.0;
// The keys down when the focus arrived, as the window system reports them
// right after the arrival (only where it can be asked): awaited, or in.
enum ReturnKeysState { kReturnKeysNone, kReturnKeysAwaited, kReturnKeysIn };
static int ReturnKeys = kReturnKeysNone;
static unsigned char KeysAtReturn[256];
// The events of the pump that brought the focus back are being handled
// (only where the window system cannot be asked).
static int InReturnPump = 0;
static int AwaitingConfirmation = 0;
static uint32_t FocusReturnMs = 0;
static int MouseButtons = 0;
static SDL_GameController *Pads[kMaxPads];

struct ScancodeKey {
  SDL_Scancode scancode;
  uint8_t key;
};

// Physical key position to its set-1 scan code.
static const ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5}, {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9}, {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20}, {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25}, {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_CAPSLOCK, 58}, {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62}, {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66}, {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88}, {SDL_SCANCODE_F13, 100}, {SDL_SCANCODE_F14, 101},
    {SDL_SCANCODE_F15, 102}, {SDL_SCANCODE_INTERNATIONAL2, 112}, {SDL_SCANCODE_INTERNATIONAL1, 115},
    {SDL_SCANCODE_INTERNATIONAL4, 121}, {SDL_SCANCODE_INTERNATIONAL5, 123},
    {SDL_SCANCODE_INTERNATIONAL3, 125}, {SDL_SCANCODE_KP_EQUALS, 141},
    {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_KP_COMMA, 179},
    {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197}, {SDL_SCANCODE_HOME, 199}, {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201}, {SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207}, {SDL_SCANCODE_DOWN, 208}, {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210}, {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220}, {SDL_SCANCODE_APPLICATION, 221},
};

uint8_t MapScancodeToKeyCode(SDL_Scancode scancode) {
  for (const ScancodeKey &entry : kScancodeKeys)
    if (entry.scancode == scancode) return entry.key;
  return 0;
}

void ClearKeyboardSnapshot() {
  memset(KeyboardSnapshot, 0, sizeof KeyboardSnapshot);
  memset(LastReadSnapshot, 0, sizeof LastReadSnapshot);
  memset(KeptKeys, 0, sizeof KeptKeys);
  memset(ReturnedKeys, 0, sizeof ReturnedKeys);
  memset(AwayKeys, 0, sizeof AwayKeys);
  memset(PressOnTheWay, 0, sizeof PressOnTheWay);
  memset(UnconfirmedKeys, 0, sizeof UnconfirmedKeys);
  memset(KeysAtReturn, 0, sizeof KeysAtReturn);
  FollowingKeymap = 0;
  FollowingArrival = 0;
  FocusAway = 0;
  LastKeymapReadMs = 0.0;
  ReturnKeys = kReturnKeysNone;
  InReturnPump = 0;
  AwaitingConfirmation = 0;
  MouseButtons = 0;
  ForgetWindowSystemNumbering();
}

// ---- keys through a change of focus ---------------------------------

// The keys whose press is on its way to the game: sent by the window system
// and not yet handled here, in SDL's queue or still in the window system's.
static void FindPressesOnTheWay(unsigned char onTheWay[256]) {
  memset(onTheWay, 0, 256);
  FindQueuedWindowSystemPresses(onTheWay);
  SDL_Event events[64];
  int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
  for (int i = 0; i < count; i++) {
    uint8_t key = MapScancodeToKeyCode(events[i].key.keysym.scancode);
    if (key != 0) onTheWay[key] = 1;
  }
}

// The keymap sets the snapshot: a key reads as held while it is down and was
// kept through the loss; a kept key let go is kept no more. On the return
// (`returning`), the keys down are followed until SDL knows them; one that
// was not kept went down while away, unless its press is on its way and it
// was up when the focus arrived. 0 when the window system cannot be asked.
static int SyncKeysWithWindowSystem(int returning) {
  unsigned char held[256];
  unsigned char onTheWay[256];
  if (ReadWindowSystemKeys(held) == 0) return 0;
  LastKeymapReadMs = GetPreciseMs();
  if (returning) FindPressesOnTheWay(onTheWay);
  else memset(onTheWay, 0, sizeof onTheWay);
  FollowingKeymap = 0;
  for (int key = 0; key < 256; key++) {
    if (held[key] == 0) KeptKeys[key] = 0;
    KeyboardSnapshot[key] = KeptKeys[key];
    ReturnedKeys[key] = returning && KeptKeys[key] != 0;
    AwayKeys[key] = returning && held[key] != 0 && KeptKeys[key] == 0;
    PressOnTheWay[key] = AwayKeys[key] != 0 && onTheWay[key] != 0;
    if (ReturnedKeys[key] != 0 || AwayKeys[key] != 0) FollowingKeymap = 1;
  }
  memset(UnconfirmedKeys, 0, sizeof UnconfirmedKeys);
  AwaitingConfirmation = 0;
  return 1;
}

// Without the window system. SDL's own release of the keys comes in the same
// pump as the focus loss, after the game's last read: a key read as held
// then and up now was not let go by the player.
static void KeepKeysThroughFocusLoss() {
  for (int key = 0; key < 256; key++) {
    if (LastReadSnapshot[key] == 0 || KeyboardSnapshot[key] != 0) continue;
    KeyboardSnapshot[key] = 1;
    UnconfirmedKeys[key] = 1;
  }
}

static void HandleFocusLost() {
  // A mouse button let go while the window was away would stay down otherwise.
  MouseButtons = 0;
  FocusAway = 1;
  AwaitingConfirmation = 0;
  ReturnKeys = kReturnKeysNone;
  for (int key = 0; key < 256; key++) {
    KeptKeys[key] = LastReadSnapshot[key] != 0 && AwayKeys[key] == 0;
    ReturnedKeys[key] = 0;
    AwayKeys[key] = 0;
  }
  FollowingKeymap = 0;
  FollowingArrival = 0;
  if (SyncKeysWithWindowSystem(0) == 0) KeepKeysThroughFocusLoss();
}

static void HandleFocusGained() {
  FocusAway = 0;
  if (SyncKeysWithWindowSystem(1)) {
    FollowingArrival = 1;
    ArrivalFollowEndMs = LastKeymapReadMs + kArrivalFollowMs;
    return;
  }
  AwaitingConfirmation = 1;
  FocusReturnMs = GetTimeMs();
  InReturnPump = 1;
}

// The window system's report of the focus's arrival, then of the keys down
// at that moment (SDL passes both on around its own report of the return).
static void HandleWindowSystemEvent(const SDL_Event &event) {
  unsigned char held[256];
  int kind = ReadWindowSystemKeyEvent(event, held);
  if (kind == kFocusArrived) ReturnKeys = kReturnKeysAwaited;
  if (kind != kKeysAtFocus || ReturnKeys != kReturnKeysAwaited) return;
  memcpy(KeysAtReturn, held, sizeof KeysAtReturn);
  ReturnKeys = kReturnKeysIn;
}

// A key whose press was on its way at the keymap read that found it down,
// that was up when the focus arrived and that SDL reports pressed since,
// went down in the game's window (SDL's own report of the modifiers held at
// the return comes before the keys at the arrival are in).
static int PressedAfterFocusArrived(int key) {
  return PressOnTheWay[key] != 0 && ReturnKeys == kReturnKeysIn && KeysAtReturn[key] == 0;
}

void EndInputPump() { InReturnPump = 0; }

int FollowKeysWhileAway() {
  if (!FocusAway) return (int)kAwayKeymapPeriodMs;
  double now = GetPreciseMs();
  if (now - LastKeymapReadMs >= kAwayKeymapPeriodMs) {
    LastKeymapReadMs = now;  // also where there is no keymap to read
    SyncKeysWithWindowSystem(0);
  }
  return (int)(LastKeymapReadMs + kAwayKeymapPeriodMs - now) + 1;
}

// The modifiers that SDL reports down with the focus's return when they are
// held then, by their key symbol.
static int IsModifierSentWithFocus(SDL_Keycode symbol) {
  switch (symbol) {
    case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LALT:
    case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE:
      return 1;
    default:
      return 0;
  }
}

int IsAltHeldInWindow(uint16_t modifiers) {
  if ((modifiers & KMOD_LALT) != 0 && AwayKeys[MapScancodeToKeyCode(SDL_SCANCODE_LALT)] == 0) return 1;
  return (modifiers & KMOD_RALT) != 0 && AwayKeys[MapScancodeToKeyCode(SDL_SCANCODE_RALT)] == 0;
}

// After the return, a key SDL does not know as down is let go when the
// keymap has it up (SDL reports no release of a key it never saw go down): a
// kept key reads released, and a key that went down while away counts again.
// Soon after the return, a key down that SDL has not reported and whose press
// is not on its way went down without a key event to the game: it is left
// out until it has been let go.
static void FollowKeymapAfterReturn() {
  unsigned char held[256];
  unsigned char onTheWay[256];
  if (ReadWindowSystemKeys(held) == 0) {
    FollowingArrival = 0;
    if (!FollowingKeymap) return;
    memset(held, 0, sizeof held);
  }
  if (FollowingArrival) FindPressesOnTheWay(onTheWay);
  else memset(onTheWay, 0, sizeof onTheWay);
  FollowingKeymap = 0;
  for (int key = 0; key < 256; key++) {
    if (held[key] == 0) {
      if (ReturnedKeys[key] != 0) KeyboardSnapshot[key] = 0;
      ReturnedKeys[key] = 0;
      AwayKeys[key] = 0;
    } else if (FollowingArrival && KeyboardSnapshot[key] == 0 && AwayKeys[key] == 0 && onTheWay[key] == 0) {
      AwayKeys[key] = 1;
      PressOnTheWay[key] = 0;
    }
    if (ReturnedKeys[key] != 0 || AwayKeys[key] != 0) FollowingKeymap = 1;
  }
}

// Without the window system: a kept key that SDL has not reported down again
// by kReturnConfirmMs after the return was let go while the window was away.
static void ReleaseUnconfirmedKeys() {
  if (!AwaitingConfirmation || GetTimeMs() - FocusReturnMs < kReturnConfirmMs) return;
  for (int key = 0; key < 256; key++) {
    if (UnconfirmedKeys[key] == 0) continue;
    KeyboardSnapshot[key] = 0;
    UnconfirmedKeys[key] = 0;
  }
  AwaitingConfirmation = 0;
}

int ReadKeyboardSnapshot(unsigned char snapshot[256]) {
  if (snapshot == nullptr) return -1;
  if (FocusAway) {
    SyncKeysWithWindowSystem(0);
  } else {
    if (FollowingArrival && GetPreciseMs() >= ArrivalFollowEndMs) FollowingArrival = 0;
    if (FollowingKeymap || FollowingArrival) FollowKeymapAfterReturn();
    ReleaseUnconfirmedKeys();
  }
  memcpy(snapshot, KeyboardSnapshot, sizeof KeyboardSnapshot);
  memcpy(LastReadSnapshot, KeyboardSnapshot, sizeof KeyboardSnapshot);
  return 0;
}

// ---- mouse ------------------------------------------------------------

// The mouse button that an SDL button number stands for (0 for the others).
static int MouseButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return MOUSE_BUTTON_LEFT;
    case SDL_BUTTON_RIGHT: return MOUSE_BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE: return MOUSE_BUTTON_MIDDLE;
    default: return 0;
  }
}

int ReadMouseButtons() { return MouseButtons; }

// ---- pads -------------------------------------------------------------

void ClosePads() {
  for (SDL_GameController *&pad : Pads) {
    if (pad != nullptr) SDL_GameControllerClose(pad);
    pad = nullptr;
  }
}

void OpenPads() {
  ClosePads();
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  int count = 0;
  int devices = SDL_NumJoysticks();
  for (int index = 0; index < devices && count < kMaxPads; index++) {
    if (!SDL_IsGameController(index)) continue;
    SDL_GameController *pad = SDL_GameControllerOpen(index);
    if (pad != nullptr) Pads[count++] = pad;
  }
}

int GetPadCount() {
  int count = 0;
  for (SDL_GameController *pad : Pads)
    if (pad != nullptr) count++;
  return count;
}

static int PadButtonDown(SDL_GameController *pad, SDL_GameControllerButton button) {
  return SDL_GameControllerGetButton(pad, button) != 0;
}

static int ReadPadDirections(SDL_GameController *pad) {
  int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  int bits = 0;
  if (PadButtonDown(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > kStickDeadZone) bits |= 0x1;
  if (PadButtonDown(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -kStickDeadZone) bits |= 0x2;
  if (PadButtonDown(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > kStickDeadZone) bits |= 0x4;
  if (PadButtonDown(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -kStickDeadZone) bits |= 0x8;
  return bits;
}

// Buttons from 0x10 upward: A, B, X, Y, left and right shoulder, back, start,
// left and right stick press, then the two triggers.
static const SDL_GameControllerButton kPadButtonOrder[] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};

static int ReadPadButtonBits(SDL_GameController *pad) {
  int bits = 0;
  int bit = 0x10;
  for (SDL_GameControllerButton button : kPadButtonOrder) {
    if (PadButtonDown(pad, button)) bits |= bit;
    bit <<= 1;
  }
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerThreshold) bits |= bit;
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerThreshold) bits |= bit << 1;
  return bits;
}

int ReadPadButtons(int device) {
  if (device < 1 || device > kMaxPads) return 0;
  SDL_GameController *pad = Pads[device - 1];
  if (pad == nullptr) return 0;
  SDL_GameControllerUpdate();
  return ReadPadDirections(pad) | ReadPadButtonBits(pad);
}

// ---- events -----------------------------------------------------------

void HandleInputEvent(const SDL_Event &event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      uint8_t key = MapScancodeToKeyCode(event.key.keysym.scancode);
      if (key == 0) break;
      if (event.type == SDL_KEYUP) {
        AwayKeys[key] = 0;
        PressOnTheWay[key] = 0;
      } else {
        if (InReturnPump && KeptKeys[key] == 0 && IsModifierSentWithFocus(event.key.keysym.sym)) AwayKeys[key] = 1;
        if (AwayKeys[key] != 0 && PressedAfterFocusArrived(key)) AwayKeys[key] = 0;
        if (AwayKeys[key] != 0) break;  // pressed in another program, still held since (its repeats too)
      }
      ReturnedKeys[key] = 0;  // SDL knows the key from here on
      KeyboardSnapshot[key] = event.type == SDL_KEYDOWN ? 1 : 0;
      UnconfirmedKeys[key] = 0;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int bit = MouseButtonBit(event.button.button);
      if (event.type == SDL_MOUSEBUTTONDOWN) MouseButtons |= bit;
      else MouseButtons &= ~bit;
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      OpenPads();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) HandleFocusLost();
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) HandleFocusGained();
      break;
    case SDL_SYSWMEVENT:
      HandleWindowSystemEvent(event);
      break;
    default:
      break;
  }
}
