// The game over: the picture for 300 frames, then the password of the
// progress and a menu: stage select, retry the stage, or quit.
#include <cstdio>

#include "archive/data_file.h"
#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "frame/scenes.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "scene/menu_input.h"
#include "scene/menu_scenes.h"
#include "scene/password_code.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Runs the game over screen one frame per call. The entry frame refills the weapons, loads the
// pictures and music, and sets GameOverState to 0. State 0 shows the backdrop until
// GameOverCounter reaches 300. State 1 fades in the password. State 2 runs the menu and state 3
// the quit confirmation. The menu and confirmation return a GameOverChoice, which is carried out
// only after EndFrame, so the frame is finished before any scene switch. GameOverCursor and
// ConfirmCursor persist between frames.
int GameOverState = 0;
int GameOverCounter = 0;
int GameOverCursor = 0;

void DrawPasswordDots(int x, int y);
int QuitLabelTop();
void DrawTextSheetRow(int x, int y, int top);

enum GameOverChoice : int { ChoiceNone = 0, ChoiceSelect = 1, ChoiceRetry = 2, ChoiceQuit = 3, ChoiceQuitConfirmed = 4 };

// Only for StageNumber 2..9 is the first menu row (cursor 0, stage select) offered; elsewhere the
// cursor's floor is 1.
static bool IsBossStage() { return StageNumber >= 2 && StageNumber <= 9; }

static void EnterGameOver() {
  // Every weapon's energy is refilled to 28 before the menu is shown.
  for (WeaponRecord &weapon : WeaponTable) weapon.Energy = 28.0;
  UnloadStageResources();
  // The cursor starts on stage select when that row is offered, otherwise on retry.
  GameOverCursor = IsBossStage() ? 0 : 1;
  GameOverCounter = 0;
  ConfirmCursor = 1;
  if (CharacterMode == 1) {
    LoadGraphic("data/graphic/gameover/gameover_g.bmp", &SceneBackdrop);
  } else {
    char path[64];
    // For example, stage 3 asks for gameover003.bmp; when GetDataFileSize reports -1 for it, the
    // generic gameover.bmp is loaded instead.
    std::snprintf(path, sizeof path, "data/graphic/gameover/gameover%03d.bmp", StageNumber);
    if (GetDataFileSize(path) == -1) std::snprintf(path, sizeof path, "data/graphic/gameover/gameover.bmp");
    LoadGraphic(path, &SceneBackdrop);
  }
  LoadGraphic("data/graphic/system/pass_make.bmp", &SceneSheet);
  StopBgm();
  PlayBgm(42, 1, -1.0f);
  ResetShimmer();
  LoadTextSheet();
  GameOverState = 0;
  ClearInput(0);
  DrawSkipFlag = 0;
}

static void DrawGameOverPassword() {
  DrawGraphicRect(0, 0, SceneBackdrop, 0, 0, 640, 480, 0, 0, 0);
  DrawGraphicRect(0, 0, SceneSheet, 0, 0, 313, 480, 0, 0, 0);
  DrawPasswordDots(52, 96);
}

// 1 when a fade was abandoned.
static int BuildGameOverPassword() {
  DrawSkipFlag = 0;
  BeginFrame();
  EncodePassword(1);
  DrawGraphicRect(0, 0, SceneBackdrop, 0, 0, 640, 480, 0, 0, 0);
  // Each fade covers the left 313x480 strip, first over the backdrop alone, then with the sheet
  // and password dots; a return of 1 leaves GameOverState at 1, so the build-up starts again on
  // the next frame.
  if (FadePicture(0, 5, 0, 0, 313, 480) == 1) return 1;
  DrawGraphicRect(0, 0, SceneSheet, 0, 0, 313, 480, 0, 0, 0);
  DrawPasswordDots(52, 96);
  if (FadePicture(1, 5, 0, 0, 313, 480) == 1) return 1;
  PlayBgm(44, -1, -1.0f);
  GameOverState = 2;
  return 0;
}

static int RunGameOverMenu() {
  int choice = ChoiceNone;
  int lowest = IsBossStage() ? 0 : 1;
  if (IsButtonPressed(ButtonStart)) {
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    // Cursor 0, 1 and 2 map to ChoiceSelect, ChoiceRetry and ChoiceQuit.
    choice = GameOverCursor + 1;
    if (choice == ChoiceSelect) DrawSkipFlag = 0;
  }
  if (IsButtonPressed(ButtonUp)) {
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
    // Wraps to the bottom row: on a stage outside 2..9, Up from 1 gives 0, which is below the
    // floor, so the cursor goes to 2.
    if (--GameOverCursor < lowest) GameOverCursor = 2;
  }
  if (IsButtonPressed(ButtonDown)) {
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
    if (++GameOverCursor > 2) GameOverCursor = lowest;
  }
  BeginFrame();
  DrawGameOverPassword();
  // The box y of 370, 395 or 420 lines up with the three label rows drawn below.
  DrawShimmerBox(48, 370 + 25 * GameOverCursor, 214, 24, 2);
  if (IsBossStage()) DrawTextSheetRow(56, 370, 0);
  DrawTextSheetRow(56, 395, 24);
  // The quit label's source row on the text sheet comes from QuitLabelTop rather than a fixed
  // offset.
  DrawTextSheetRow(56, 420, QuitLabelTop());
  return choice;
}

static int RunGameOverConfirm() {
  int choice = ChoiceNone;
  if (IsButtonPressed(ButtonStart)) {
    // ConfirmCursor 1 is "no": Start returns to the menu; only "yes" yields ChoiceQuitConfirmed.
    // Cancel also returns to the menu.
    if (ConfirmCursor == 1) {
      GameOverState = 2;
    } else {
      PlaySoundEffect(&SoundDec, -1.0f, -1);
      choice = ChoiceQuitConfirmed;
      DrawSkipFlag = 0;
    }
  } else if (IsButtonPressed(ButtonCancel)) {
    GameOverState = 2;
  }
  if (IsButtonPressed(ButtonLeft) || IsButtonPressed(ButtonRight)) {
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
    // Left and Right both toggle between 0 and 1, so the box x is 46 or 156.
    ConfirmCursor = 1 - ConfirmCursor;
  }
  BeginFrame();
  DrawGameOverPassword();
  DrawShimmerBox(46 + 110 * ConfirmCursor, 410, 100, 24, 2);
  DrawTextSheetRow(56, 380, 144);
  DrawTextSheetRow(56, 410, 168);
  return choice;
}

static void CarryOutGameOverChoice(int choice) {
  switch (choice) {
    case ChoiceSelect:
      ResetStageRun();
      // A fresh run through stage select starts with 2 lives.
      PlayerRecord.Lives = 2;
      SetScene(SceneStageSelect);
      ScreenTransition(30, 5);
      break;
    case ChoiceRetry:
      UnloadTextSheet();
      ResetStageRun();
      PlayerRecord.Lives = 2;
      // Retry unloads the text sheet and both pictures here, because stage play is entered
      // directly without a transition.
      PlayerRecord.PlayState = 2;
      StageRunState = 0;
      SetScene(SceneStagePlay);
      UnloadGraphic(&SceneBackdrop);
      UnloadGraphic(&SceneSheet);
      break;
    case ChoiceQuit:
      // The confirmation always opens on "no".
      ConfirmCursor = 1;
      GameOverState = 3;
      break;
    case ChoiceQuitConfirmed:
      UnloadTextSheet();
      ResetStageRun();
      // Replay state 2 is dropped back to 0, and replay file access is turned off before the
      // replay screen.
      if (ReplayState == 2) ReplayState = 0;
      ReplayIoEnabled = 0;
      SetScene(SceneReplayScreen);
      ScreenTransition(30, 5);
      break;
    default: break;
  }
}

void RunGameOverScene() {
  int entry = IsSceneEntry();
  if (entry) {
    EnterGameOver();
  } else if (UpdateInput() == -1) {
    return;
  }
  int choice = ChoiceNone;
  if (GameOverState == 0) {
    GameOverCounter++;
    BeginFrame();
    DrawGraphicRect(0, 0, SceneBackdrop, 0, 0, 640, 480, 0, 0, 0);
    if (GameOverCounter >= 300) GameOverState = 1;
  } else if (GameOverState == 1) {
    if (BuildGameOverPassword() == 1) return;
  } else if (GameOverState == 2) {
    choice = RunGameOverMenu();
  } else {
    choice = RunGameOverConfirm();
  }
  // On the entry frame a fade-in is run; if it returns 1, the frame ends before EndFrame and no
  // choice is acted on.
  if (entry && ScreenTransition(1, 5) == 1) return;
  EndFrame();
  CarryOutGameOverChoice(choice);
}
