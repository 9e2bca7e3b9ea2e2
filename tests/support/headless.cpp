#include "support/headless.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "boss/boss_assets.h"
#include "frame/character_mode.h"
#include "frame/config.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "frame/sound.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "scene/talk.h"
#include "stage/ambience.h"

static bool GameStarted = false;
static bool QuitSeen = false;
static bool HeldKeys[256];

void RestoreDefaultSettings() {
  static const KeyConfigRecord defaults = {
      {203, 205, 200, 208, 44, 45, 28, 57, 30, 31, 44, 45},
      {0x10, 0x20, 0x800, 0x400, 0x100, 0x200, 0x10, 0x20},
  };
  FullScreen = 0;
  VsyncMode = 2;
  UseDirectInput = 1;
  RunInBackground = 0;
  Use16BitColour = 0;
  WindowResizable = 0;
  ShowFps = 0;
  MasterVolumes[0] = MasterVolumes[1] = MasterVolumes[2] = 1.0f;
  WindowScalePercent = 100;
  DrawFrequency = 0;
  KeyConfig = defaults;
  std::memcpy(ReplayPlayerName, "        ", 9);
}

static void ResetGameState() {
  RestoreDefaultSettings();
  CurrentScene = SceneLogo;
  PreviousScene = -1;
  PausedScene = SceneLogo;
  SceneEntryFlag = 0;
  PendingVsyncMode = -1;
  FramePeriodMs = 16;
  DrawInterval = 1;
  DrawSkipFlag = 0;
  FastForwardFlag = 0;
  FlipWaitReapply = 0;
  PendingVblankWait = 0;
  std::memset(TimerSlots, 0, sizeof TimerSlots);
  CurrentFps = 0.0f;
  FpsFrameCount = 0;
  NextFpsUpdate = 0;
  SkipFrameCounter = 0;
  RestorePlatformPacing();
  ClearInput(1);
  ReplayState = -1;
  ReplayIoEnabled = 0;
  ReplayFrameCount = 0;
  ReplayTotalFrames = 0;
  StageStartPending = 0;
  NoticeText.Frames = 0;
  TimedMessage.Frames = 0;
  VsyncToast = BackgroundRunToast = WindowResizeToast = DrawFrequencyToast = 0;
  BgmVolumeToast = SoundEffectVolumeToast = VoiceVolumeToast = 0;
  PlaybackInfoHidden = 0;
  // A program starts with no picture, sound effect or voice registered and
  // no boss asset set loaded (an earlier game of this process may have ended
  // mid-stage, its scene's resources never released, and a test may have
  // registered a variable of its own that is gone).
  for (auto &row : GraphicRegistry)
    for (GraphicRegistrySlot &slot : row) slot = GraphicRegistrySlot{};
  for (auto &table : SoundEffectRegistry)
    for (SoundEffectEntry &entry : table) entry = SoundEffectEntry{};
  for (auto &table : VoiceRegistry)
    for (VoiceEntry &entry : table) entry = VoiceEntry{};
  for (int &loaded : BossAssetLoaded) loaded = 0;
  // The scenes' shared picture handles start empty (an earlier game's
  // numbers would name other pictures of the new one).
  SceneBackdrop = -1;
  SceneSheet = -1;
  // Nor a work screen: the platform's end of an earlier game freed every
  // picture, that one with them.
  WorkScreenExists = 0;
  // Nor a screen shake (an opening that ended shaking would otherwise shake
  // the next game's first stage frame, with its draws).
  ShakeTimer = 0;
  ShakeFlag = 0;
  // Nor the talk window's picture (a talk cut off by an earlier game's end
  // left its flag set, the picture itself gone with that game).
  TalkWindowLoaded = 0;
  // A program starts as the normal character with its constants.
  CharacterMode = 0;
  SetCharacterConstants(0);
}

// The temporary folder of the current test; removed when the next one is
// made and at exit (by the process that made it, not by a death test's child).
static std::string CurrentFolder;
static pid_t FolderOwner = 0;

static void RemoveCurrentFolder() {
  if (CurrentFolder.empty() || getpid() != FolderOwner) return;
  std::error_code ignored;
  std::filesystem::remove_all(CurrentFolder, ignored);
  CurrentFolder.clear();
}

std::string PrepareHeadless() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char pattern[] = "/tmp/hvt_test_XXXXXX";
  const char *folder = mkdtemp(pattern);
  if (folder == nullptr || chdir(folder) != 0) {
    std::fprintf(stderr, "headless: cannot make a temporary folder\n");
    std::abort();
  }
  static bool cleanupRegistered = false;
  if (!cleanupRegistered) {
    std::atexit(RemoveCurrentFolder);
    cleanupRegistered = true;
  }
  RemoveCurrentFolder();
  CurrentFolder = folder;
  FolderOwner = getpid();
  SetPacingDisabledForTests(1);
  ResetGameState();
  QuitSeen = false;
  std::memset(HeldKeys, 0, sizeof HeldKeys);
  return folder;
}

// Start-up seeds the game's generator from the clock, and the runtime's rand
// keeps whatever an earlier test in the same process left. A fixture seeds
// both with a constant so that every run of a test is the same run.
int StartPreparedGame() {
  int result = StartGame();
  GameStarted = result == 0;
  SeedRandom(1);
  RuntimeSrand(1);
  return result;
}

int StartHeadlessGame() {
  PrepareHeadless();
  return StartPreparedGame();
}

int RunPasses(int count) {
  int run = 0;
  while (run < count && !QuitSeen) {
    if (RunMainLoopPass() != 0) QuitSeen = true;
    run++;
  }
  return run;
}

bool HeadlessQuitSeen() { return QuitSeen; }

void StopHeadlessGame() {
  if (!GameStarted) return;
  ShutdownGame();
  GameStarted = false;
}

// ---- keyboard ---------------------------------------------------------------------

struct KeyScancode {
  int Key;
  SDL_Scancode Scancode;
};

static const KeyScancode KeyScancodes[] = {
    {KEY_ESCAPE, SDL_SCANCODE_ESCAPE}, {2, SDL_SCANCODE_1},          {13, SDL_SCANCODE_EQUALS},
    {KEY_RETURN, SDL_SCANCODE_RETURN}, {KEY_A, SDL_SCANCODE_A},      {KEY_S, SDL_SCANCODE_S},
    {KEY_Z, SDL_SCANCODE_Z},           {KEY_X, SDL_SCANCODE_X},      {KEY_C, SDL_SCANCODE_C},
    {40, SDL_SCANCODE_APOSTROPHE},     {41, SDL_SCANCODE_GRAVE},     {KEY_SPACE, SDL_SCANCODE_SPACE},
    {KEY_F1, SDL_SCANCODE_F1},         {KEY_F2, SDL_SCANCODE_F2},    {KEY_F3, SDL_SCANCODE_F3},
    {KEY_F4, SDL_SCANCODE_F4},         {KEY_F5, SDL_SCANCODE_F5},    {KEY_F9, SDL_SCANCODE_F9},
    {KEY_F10, SDL_SCANCODE_F10},       {69, SDL_SCANCODE_NUMLOCKCLEAR}, {KEY_F11, SDL_SCANCODE_F11},
    {KEY_F12, SDL_SCANCODE_F12},       {KEY_PAUSE, SDL_SCANCODE_PAUSE}, {KEY_HOME, SDL_SCANCODE_HOME},
    {KEY_UP, SDL_SCANCODE_UP},         {KEY_PGUP, SDL_SCANCODE_PAGEUP}, {KEY_LEFT, SDL_SCANCODE_LEFT},
    {KEY_RIGHT, SDL_SCANCODE_RIGHT},   {KEY_END, SDL_SCANCODE_END},  {KEY_DOWN, SDL_SCANCODE_DOWN},
    {KEY_PGDN, SDL_SCANCODE_PAGEDOWN}, {KEY_INSERT, SDL_SCANCODE_INSERT}, {KEY_DELETE, SDL_SCANCODE_DELETE},
    {219, SDL_SCANCODE_LGUI},
};

void SetKey(int keyCode, bool down) {
  for (const KeyScancode &entry : KeyScancodes) {
    if (entry.Key != keyCode) continue;
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = entry.Scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(entry.Scancode);
    SDL_PushEvent(&event);
    if (PumpMessages() != 0) QuitSeen = true;
    HeldKeys[keyCode & 0xFF] = down;
    return;
  }
  std::fprintf(stderr, "headless: key code %d has no scancode in the harness table\n", keyCode);
  std::abort();
}

void ReleaseAllKeys() {
  for (int code = 0; code < 256; code++) {
    if (HeldKeys[code]) SetKey(code, false);
  }
}

void SetHeldKeys(const std::vector<int> &keyCodes) {
  bool wanted[256] = {};
  for (int code : keyCodes) wanted[code & 0xFF] = true;
  for (int code = 0; code < 256; code++) {
    if (HeldKeys[code] && !wanted[code]) SetKey(code, false);
  }
  for (int code : keyCodes) {
    if (!HeldKeys[code & 0xFF]) SetKey(code, true);
  }
}

void PressAltEnter() {
  for (int down = 1; down >= 0; down--) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_SCANCODE_RETURN;
    event.key.keysym.sym = SDLK_RETURN;
    event.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&event);
  }
  if (PumpMessages() != 0) QuitSeen = true;
}

static SDL_Joystick *VirtualPad = nullptr;
static int VirtualPadIndex = -1;

bool AttachVirtualPad() {
  SDL_VirtualJoystickDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.name = "Headless test pad";
  VirtualPadIndex = SDL_JoystickAttachVirtualEx(&desc);
  if (VirtualPadIndex < 0) return false;
  VirtualPad = SDL_JoystickOpen(VirtualPadIndex);
  if (PumpMessages() != 0) QuitSeen = true;
  return VirtualPad != nullptr && GetPadCount() > 0;
}

void SetVirtualPadButton(int sdlButton, bool down) {
  if (VirtualPad != nullptr) SDL_JoystickSetVirtualButton(VirtualPad, sdlButton, down ? 1 : 0);
}

void DetachVirtualPad() {
  if (VirtualPad != nullptr) SDL_JoystickClose(VirtualPad);
  if (VirtualPadIndex >= 0) SDL_JoystickDetachVirtual(VirtualPadIndex);
  VirtualPad = nullptr;
  VirtualPadIndex = -1;
  if (PumpMessages() != 0) QuitSeen = true;
}

void PushQuit() {
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

// ---- back buffer and files ----------------------------------------------------------

uint32_t BackBufferPixel(int x, int y) { return GetBackBufferPixels()[y * 640 + x] & 0xFFFFFF; }

int CountLitPixels(int x1, int y1, int x2, int y2) {
  int lit = 0;
  for (int y = y1; y < y2; y++) {
    for (int x = x1; x < x2; x++) {
      if (BackBufferPixel(x, y) != 0) lit++;
    }
  }
  return lit;
}

std::string Utf8Text(const char8_t *text) { return std::string(reinterpret_cast<const char *>(text)); }

bool TestFileExists(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

std::string ReadTestFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteTestFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), (std::streamsize)bytes.size());
}
