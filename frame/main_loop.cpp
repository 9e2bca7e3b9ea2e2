// The program's start-up, its main loop (one pass per frame), shutdown, and
// the scene variables.
#include "frame/main_loop.h"

#include <cstdio>

#include "archive/data_file.h"
#include "frame/config.h"
#include "frame/draw.h"
#include "frame/hotkeys.h"
#include "frame/input.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "frame/replay_file.h"
#include "frame/scenes.h"
#include "frame/sound.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "scene/talk.h"
#include "stage/player.h"

int CurrentScene = SceneLogo;
int PreviousScene = -1;
int PausedScene = SceneLogo;
uint8_t SceneEntryFlag = 0;
int ExtraModeAvailable = 0;

static WindowProc PreviousWindowProc = nullptr;
static char WindowTitle[256];

// The player's walking speed starts from the character's base speed before
// anything else runs.
static int InitMoveSpeed() {
  PlayerRecord.MoveSpeed = BaseMoveSpeed;
  return 0;
}
static int MoveSpeedReady = InitMoveSpeed();

// ---- scene variables --------------------------------------------------------------

int GetScene() { return CurrentScene; }

int SetScene(int scene) {
  CurrentScene = scene;
  return scene;
}

int IsSceneEntry() { return SceneEntryFlag == 1 ? 1 : 0; }

void SetPrevScene(int scene) { PreviousScene = scene; }

int IsPausableScene(int scene) {
  return scene == SceneStagePlay || scene == SceneWeaponMenu || scene == SceneStageSelect ? 1 : 0;
}

// ---- window and display callbacks -----------------------------------------------

intptr_t GameWindowProc(void *window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Neither the screen saver nor monitor power-saving starts while the game runs.
  if (message == WM_SYSCOMMAND && (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER)) return 1;
  return CallWindowProcA(PreviousWindowProc, window, message, wParam, lParam);
}

int OnScreenModeToggled(void *) {
  SetDisplayMode(640, 480, Use16BitColour != 0 ? 16 : 32, 60);
  ReloadAllGraphics();
  FullScreen = 1 - IsWindowed();
  return SaveConfig();
}

// ---- small file helpers -----------------------------------------------------------

int ResolveDataPath(char *path, int capacity, const char *preferredPrefix, const char *fallbackPrefix) {
  char work[256];
  std::snprintf(work, sizeof work, "%s%s", preferredPrefix, path);
  if (GetDataFileSize(work) == -1) std::snprintf(work, sizeof work, "%s%s", fallbackPrefix, path);
  // A result longer than the caller's buffer is cut short, never overrun.
  if (capacity > 0) std::snprintf(path, (size_t)capacity, "%s", work);
  return 0;
}

int FileExists(const char *path) {
  FileFindData found;
  intptr_t find = FindFirstPlainFile(path, &found);
  if (find == -1) return 0;
  FindClosePlainFile(find);
  return 1;
}

// ---- start-up -------------------------------------------------------------------------

// The settings the platform needs before it opens the window.
static void ApplyStartSettings() {
  if (UseDirectInput == 0) UseDirectInputForPads(0);
  if (FullScreen == 0) ChangeWindowMode(1);
  if (RunInBackground == 1) SetKeepRunningInBackground(1);
  if (WindowResizable == 1) EnableWindowResize(1);
  if (WindowScalePercent > 0 && WindowScalePercent != 100) SetWindowScale(WindowScalePercent / 100.0);
}

int StartGame() {
  EnableScreenModeToggle(1, OnScreenModeToggled, nullptr);
  std::snprintf(WindowTitle, sizeof WindowTitle, "Halvertide ver%d.%02d%c", 1, 5, 'c');
  SetWindowTitle(WindowTitle);
  SetWindowIconResource(101);
  LoadConfig();
  ApplyStartSettings();
  ApplyDrawFrequency();
  SetDisplayMode(640, 480, Use16BitColour != 0 ? 16 : 32, 60);
  if (VsyncMode == 1) FlipWaitReapply = 1;
  SetTimerSlot(1, FramePeriodMs);
  if (StartPlatform() == -1) return -1;
  WriteLogFormat("%s\n", WindowTitle);
  PreviousWindowProc = SetWindowProc(QueryMainWindow(), GameWindowProc);
  SetImageRestoreHandler(OnGraphicsRestored);
  EnableArchiveAccess(1);
  SetArchiveExtension(ArchiveExtensionDefault);
  SetArchiveKeyString(ArchiveKeyStringDefault);
  LoadTalkSpeakers();
  SelectRenderTarget(BACK_BUFFER);
  SetClipRect(0, 0, 640, 480);
  LoadAllResources();
  RemoveWorkingFiles();
  ClearInput(1);
  ExtraModeAvailable = GetDataFileSize("data/extra/ex_redided/f_voice/f_002/002_logo.wav") != -1 ? 1 : 0;
  return 0;
}

// ---- the main loop ------------------------------------------------------------------------

// The pause menu opens only in stage play, the weapon menu and stage select,
// not on a scene's first frame, and only while a run is recorded (or its
// recording has ended), never during playback.
static int IsPauseRequested() {
  return CurrentScene == PreviousScene && FrameButtons[ButtonPause] == ButtonStatePressed && ReplayState >= 0 &&
         ReplayState != 2 && PreviousScene != -2 && IsPausableScene(CurrentScene) == 1;
}

static void OpenPauseMenu() {
  ReplayIoEnabled = 0;
  CaptureScreen(ScreenCapture, 0, 0, 640, 480);
  PausedScene = CurrentScene;
  SetScene(ScenePauseMenu);
  PauseAllSounds();
  StopAllSounds(0);
  PlaySoundEffect(&SoundPause, -1.0f, -1);
  PauseOrResumeBgm();
}

int RunMainLoopPass() {
  if (IsPauseRequested()) OpenPauseMenu();
  // Leaving the pause menu: the resumed scene sees no entry frame.
  if (PreviousScene == -2) PreviousScene = PausedScene;
  SceneEntryFlag = PreviousScene != CurrentScene ? 1 : 0;
  PreviousScene = CurrentScene;
  ApplyFrameSettings();
  SceneFunction scene = GetSceneFunction(CurrentScene);
  if (scene != nullptr) scene();
  HandleHotkeys();
  EndFrameTiming();
  return PumpMessages();
}

void ShutdownGame() {
  ShutdownPlatform();
  CloseReplayCache();
  RemoveWorkingFiles();
}

int RunMainLoop() {
  if (PumpMessages() != 0) return 0;
  int passes = 1;
  while (RunMainLoopPass() == 0) passes++;
  return passes;
}

int RunGame(void *, void *, char *, int) {
  if (StartGame() == -1) return -1;
  RunMainLoop();
  ShutdownGame();
  return 0;
}
