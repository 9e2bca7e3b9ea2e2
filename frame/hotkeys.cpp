// Global hotkeys: Esc back to the logo, the volume key pairs and the
// function keys. Every setting they change is saved at once.
#include "frame/hotkeys.h"

#include <cstdio>

#include "frame/character_mode.h"
#include "frame/config.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/replay.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "platform/system.h"
#include "stage/run_reset.h"
#include "stage/stage_load.h"

// The character modes.

unsigned char HotkeyLatches[256] = {};
int VolumeRepeatCounters[3] = {};

// ---- setting cycles ---------------------------------------------------------

int NextWindowScalePercent(int currentPercent) {
  static const int sizes[] = {50, 100, 125, 160, 200, 250, 320, 500};
  for (int size : sizes) {
    if (size > currentPercent) return size;
  }
  return sizes[0];
}

int NextDrawFrequency(int current) {
  int next = current + 1;
  return next > 2 ? 0 : next;
}

// ---- key edges --------------------------------------------------------------

// The frame on which a key is held and its latch is clear; the latch is set
// then and cleared on the first frame the key is up.
static bool IsHotkeyPressed(int code) {
  if (KeySnapshot[code] == 0) {
    HotkeyLatches[code] = 0;
    return false;
  }
  if (HotkeyLatches[code] != 0) return false;
  HotkeyLatches[code] = 1;
  return true;
}

// ---- volumes ----------------------------------------------------------------

static void ApplyMasterVolumeChange(int which) {
  if (which == 0) {
    SetBgmVolume(GetBgmVolume());
  } else {
    RefreshAllVolumes();
  }
  SaveConfig();
  int *toasts[3] = {&BgmVolumeToast, &SoundEffectVolumeToast, &VoiceVolumeToast};
  *toasts[which] = 60;
}

// A volume key pair: the first key wins when both are held; a change on the
// first frame, none on the next 19, then one every frame while held.
static void HandleVolumePair(int upKey, int downKey, int which) {
  double step;
  if (KeySnapshot[upKey] != 0) {
    step = 0.01;
  } else if (KeySnapshot[downKey] != 0) {
    step = -0.01;
  } else {
    VolumeRepeatCounters[which] = 0;
    return;
  }
  if (StepAutoRepeat(&VolumeRepeatCounters[which], 20, -1) != 0) return;
  float volume = (float)(MasterVolumes[which] + step);
  if (volume > 1.0f) volume = 1.0f;
  if (volume < 0.0f) volume = 0.0f;
  MasterVolumes[which] = volume;
  ApplyMasterVolumeChange(which);
}

static void SetAllMasterVolumes(float volume) {
  for (float &master : MasterVolumes) master = volume;
  SetBgmVolume(GetBgmVolume());
  RefreshAllVolumes();
  SaveConfig();
  BgmVolumeToast = 60;
  SoundEffectVolumeToast = 60;
  VoiceVolumeToast = 60;
}

// ---- Esc --------------------------------------------------------------------

// Back to the logo with everything of the run and the replay thrown away.
// 1 when the reset went through, 0 when its fade was itself abandoned.
static int ResetToLogo() {
  FadeOutSound(-1, 0.04f);
  StopAllSounds(1);
  ReplayFrameCount = 0;
  ReplayTotalFrames = 0;
  ReplayState = -1;
  FastForwardFlag = 0;
  ReplayIoEnabled = 0;
  CloseReplayCache();
  std::remove("replay.cache");
  SwitchCharacterMode(SavedCharacterMode, CharacterMode);
  if (ScreenTransition(0, 5) == 1) return 0;
  StopBgm();
  ClearInput(0);
  ResetObjectTables();
  ResetStageRun();
  ResetWeaponTable();
  ResetNewGame();
  UnloadStageResources();
  SetScene(SceneLogo);
  SetPrevScene(-1);
  return 1;
}

// ---- function keys ----------------------------------------------------------

static void ToggleVsyncMode() {
  if (PendingVsyncMode != -1) return;  // refused during the replay's no-wait mode
  if (VsyncMode != 1) {
    SetFlipWaitsForVSync(0);
    PendingVblankWait = 1;
    VsyncMode = 1;
    VsyncToast = 60;
  } else {
    SetFlipWaitsForVSync(1);
    VsyncMode = 2;
    VsyncToast = -60;
  }
  SaveConfig();
}

static void ToggleBackgroundRun() {
  RunInBackground = 1 - RunInBackground;
  SaveConfig();
  SetKeepRunningInBackground(RunInBackground);
  BackgroundRunToast = RunInBackground == 1 ? -60 : 60;
}

static void ToggleWindowResize() {
  WindowResizable = 1 - WindowResizable;
  SaveConfig();
  EnableWindowResize(WindowResizable);
  WindowResizeToast = WindowResizable == 1 ? -60 : 60;
}

static void StepWindowScale() {
  WindowScalePercent = NextWindowScalePercent(WindowScalePercent);
  double factor = WindowScalePercent / 100.0;
  ShowTimedMessage(100, "%.2f倍 (%d×%d)", factor, static_cast<int>(factor * 640), static_cast<int>(factor * 480));
  SaveConfig();
  SetWindowScale(factor);
}

static void StepDrawFrequency() {
  DrawFrequency = NextDrawFrequency(DrawFrequency);
  SaveConfig();
  ApplyDrawFrequency();
  DrawFrequencyToast = 60;
}

// F5 acts only in a window; in full screen it leaves its latch clear.
static bool IsWindowScaleKeyPressed() {
  if (KeySnapshot[KEY_F5] == 0) {
    HotkeyLatches[KEY_F5] = 0;
    return false;
  }
  if (IsWindowed() == 0) return false;
  return IsHotkeyPressed(KEY_F5);
}

int HandleHotkeys() {
  if (IsWindowActive() == 0) return 0;
  HandleVolumePair(KEY_INSERT, KEY_DELETE, 0);
  HandleVolumePair(KEY_HOME, KEY_END, 1);
  HandleVolumePair(KEY_PGUP, KEY_PGDN, 2);
  if (IsHotkeyPressed(KEY_ESCAPE)) return ResetToLogo();
  if (IsHotkeyPressed(KEY_F1)) {
    ShowFps = 1 - ShowFps;
    SaveConfig();
  }
  if (IsHotkeyPressed(KEY_F2)) ToggleVsyncMode();
  if (IsHotkeyPressed(KEY_F3)) ToggleBackgroundRun();
  if (IsHotkeyPressed(KEY_F4)) ToggleWindowResize();
  if (IsWindowScaleKeyPressed()) StepWindowScale();
  if (IsHotkeyPressed(KEY_F9)) SetAllMasterVolumes(1.0f);
  if (IsHotkeyPressed(KEY_F10)) SetAllMasterVolumes(0.0f);
  if (IsHotkeyPressed(KEY_F11)) StepDrawFrequency();
  if (IsHotkeyPressed(KEY_F12)) {
    SaveScreenshot();
    return 0;
  }
  return 0;
}
