// The password entry (dots set on the six-by-six grid, then a run starts
// with the decoded progress) and the password display after a boss (continue
// to the stage select, or quit).
#include <cstring>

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
#include "scene/progress.h"
#include "stage/run_reset.h"
#include "stage/stage_load.h"

// Runs two scenes. In password entry the cursor walks a six-by-six grid and a button row beneath
// it: OK sets a dot, CANCEL clears one, and START on the grid checks it with DecodePassword and,
// when it is valid, starts recording and goes to the stage select, or to the map cutscene when the
// castle flag is set. The password display fades out the scene before it, resets the stage run,
// fills the grid with EncodePassword and offers continue or quit, where quit needs a confirmation.
// Both draw the grid with DrawPasswordDots and take their labels from 24-pixel rows of the text
// sheet.
int PasswordCursor = 0;
int PasswordRepeatCounter = 0;
// 0 continue, 1 quit.
int PasswordShowCursor = 0;
int PasswordShowConfirming = 0;
// 1, the default and the right box at x 500, goes back to the two choices; 0, at x 390, confirms
// quitting.
int ConfirmCursor = 1;

int PasswordErrorSound = -1;

// Cursor values 36..41 are the row under the grid; each of them is the one exit button.
enum : int { PasswordButtonBase = 36 };

void DrawPasswordDots(int x, int y) {
  for (int cell = 0; cell < PasswordCellCount; cell++) {
    if (!PasswordGrid[cell]) continue;
    // Cell 14 is row 2, column 2, drawn at x + 80, y + 80.
    DrawGraphicRect(x + 40 * (cell % 6), y + 40 * (cell / 6), GfxCursor, 107, 16, 139, 48, 1, 0, 0);
  }
}

// Quit label row of the text sheet: a recorded or replayed run has its own.
int QuitLabelTop() { return ReplayState >= 1 && ReplayState <= 3 ? 48 : 72; }

// Draws a 196 by 24 row of the text sheet starting at source row top.
void DrawTextSheetRow(int x, int y, int top) { DrawGraphicRect(x, y, TextSheet, 0, top, 196, top + 24, 1, 0, 0); }

// ---- password entry ---------------------------------------------------------------

enum PasswordResult : int { PasswordStay = 0, PasswordExit = 1, PasswordStart = 2 };

static void EnterPasswordEntry() {
  std::memset(PasswordGrid, 0, sizeof PasswordGrid);
  PlayBgm(44, -1, -1.0f);
  SetBgmVolume(1.0f);
  UnloadStageResources();
  LoadPlainSound(&PasswordErrorSound);
  LoadGraphic(CharacterMode == 1 ? "data/graphic/system/pass_g.bmp" : "data/graphic/system/pass.bmp",
              &SceneBackdrop);
  PasswordCursor = 0;
  ResetShimmer();
  LoadTextSheet();
  PasswordRepeatCounter = 0;
  ClearInput(0);
  DrawSkipFlag = 0;
}

static void MovePasswordCursor() {
  int &cursor = PasswordCursor;
  if (IsMenuDirectionActing(ButtonLeft, PasswordRepeatCounter)) {
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
    // Left and right wrap within a grid row (cell 6 left goes to 11); on the button row they do
    // nothing.
    if (cursor < PasswordButtonBase) cursor = cursor % 6 == 0 ? cursor + 5 : cursor - 1;
  }
  if (IsMenuDirectionActing(ButtonRight, PasswordRepeatCounter)) {
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
    if (cursor < PasswordButtonBase) cursor = cursor % 6 == 5 ? cursor - 5 : cursor + 1;
  }
  if (IsMenuDirectionActing(ButtonUp, PasswordRepeatCounter)) {
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
    // Up from grid row 0 goes to the button row (cell 2 to 38), and down from the button row
    // returns to row 0 (38 to 2).
    cursor = cursor - 6 < 0 ? cursor + 36 : cursor - 6;
  }
  if (IsMenuDirectionActing(ButtonDown, PasswordRepeatCounter)) {
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
    cursor = cursor + 6 > 41 ? cursor - 36 : cursor + 6;
  }
}

static int ReadPasswordEntryInput() {
  int result = PasswordStay;
  MovePasswordCursor();
  bool onButton = PasswordCursor >= PasswordButtonBase;
  if (IsButtonPressed(ButtonOk)) {
    if (onButton) {
      result = PasswordExit;
    } else if (!PasswordGrid[PasswordCursor]) {
      PlaySoundEffect(&SoundShot, -1.0f, -1);
      PasswordGrid[PasswordCursor] = 1;
    }
  }
  if (IsButtonPressed(ButtonCancel) && !onButton && PasswordGrid[PasswordCursor]) {
    PlaySoundEffect(&SoundJump, -1.0f, -1);
    PasswordGrid[PasswordCursor] = 0;
  }
  if (IsButtonPressed(ButtonStart)) {
    if (onButton) {
      result = PasswordExit;
    } else if (DecodePassword()) {
      result = PasswordStart;
    } else {
      PlaySoundEffect(&PasswordErrorSound, -1.0f, -1);
    }
  }
  StepMenuRepeat(&PasswordRepeatCounter);
  return result;
}

static void DrawPasswordEntry() {
  DrawGraphicRect(0, 0, SceneBackdrop, 0, 0, 640, 480, 0, 0, 0);
  DrawPasswordDots(283, 127);
  if (PasswordCursor < PasswordButtonBase) {
    DrawShimmerBox(279 + 40 * (PasswordCursor % 6), 123 + 40 * (PasswordCursor / 6), 40, 40, 2);
  } else {
    DrawShimmerBox(483, 422, 98, 24, 2);
  }
  DrawTextSheetRow(507, 423, 192);
}

void RunPasswordEntryScene() {
  int entry = IsSceneEntry();
  int result = PasswordStay;
  if (entry) {
    EnterPasswordEntry();
  } else if (UpdateInput() == -1) {
    return;
  } else {
    result = ReadPasswordEntryInput();
  }
  BeginFrame();
  DrawPasswordEntry();
  // The frame is shown before the result acts on it; the entry frame fades in.
  if (entry && ScreenTransition(1, 5) == 1) return;
  EndFrame();
  if (result == PasswordExit) {
    UnloadTextSheet();
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    if (ScreenTransition(30, 5) == 1) return;
    SetScene(SceneTitle);
  } else if (result == PasswordStart) {
    UnloadTextSheet();
    PlaySoundEffect(&SoundDec, -1.0f, -1);
    if (ScreenTransition(30, 5) == 1) return;
    BeginRecording();
    StageBlockTable[0].Progress = PackProgressFlags();
    // A decoded castle flag skips the stage select.
    SetScene(CastleFlag ? SceneMapCutscene : SceneStageSelect);
  }
}

// ---- password display -------------------------------------------------------------

enum ShowResult : int { ShowStay = 0, ShowContinue = 1, ShowQuit = 2, ShowQuitConfirmed = 3 };

// 1 when the opening fade was abandoned.
static int EnterPasswordShow() {
  // The previous scene fades out before the run is reset; 1 makes RunPasswordShowScene return at
  // once.
  if (ScreenTransition(30, 5) == 1) return 1;
  ResetStageRun();
  UnloadStageResources();
  LoadGraphic("data/graphic/system/pass.bmp", &SceneBackdrop);
  PlayBgm(44, -1, -1.0f);
  SetBgmVolume(1.0f);
  // Check 0 always fills the grid; the empty grid is only for check 1.
  EncodePassword(0);
  PasswordShowCursor = 0;
  ResetShimmer();
  PasswordShowConfirming = 0;
  LoadTextSheet();
  ClearInput(0);
  DrawSkipFlag = 0;
  return 0;
}

static int ReadPasswordShowInput(int entry) {
  // The confirmation box takes all input; otherwise the entry frame ignores input.
  if (PasswordShowConfirming) {
    if (IsButtonPressed(ButtonStart)) {
      if (ConfirmCursor == 1) {
        PasswordShowConfirming = 0;
      } else {
        PlaySoundEffect(&SoundDec, -1.0f, -1);
        DrawSkipFlag = 0;
        return ShowQuitConfirmed;
      }
    } else if (IsButtonPressed(ButtonCancel)) {
      PasswordShowConfirming = 0;
    }
    // LEFT or RIGHT toggles the choice even in the frame where START or CANCEL closed the box.
    if (IsButtonPressed(ButtonLeft) || IsButtonPressed(ButtonRight)) {
      PlaySoundEffect(&SoundCursor, -1.0f, -1);
      ConfirmCursor = 1 - ConfirmCursor;
    }
    return ShowStay;
  }
  if (entry) return ShowStay;
  int result = ShowStay;
  if (IsButtonPressed(ButtonStart)) {
    // Cursor 0 gives ShowContinue and cursor 1 gives ShowQuit.
    result = PasswordShowCursor + 1;
    if (result == ShowContinue) DrawSkipFlag = 0;
  }
  if (IsButtonPressed(ButtonUp)) {
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
    if (--PasswordShowCursor < 0) PasswordShowCursor = 1;
  }
  if (IsButtonPressed(ButtonDown)) {
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
    if (++PasswordShowCursor > 1) PasswordShowCursor = 0;
  }
  return result;
}

static void DrawPasswordShow() {
  DrawGraphicRect(0, 0, SceneBackdrop, 0, 0, 640, 480, 0, 0, 0);
  DrawPasswordDots(283, 127);
  if (PasswordShowConfirming) {
    DrawShimmerBox(390 + 110 * ConfirmCursor, 422, 100, 24, 2);
    DrawTextSheetRow(401, 398, 144);
    DrawTextSheetRow(401, 422, 168);
  } else {
    DrawShimmerBox(390, 398 + 24 * PasswordShowCursor, 220, 24, 2);
    DrawTextSheetRow(401, 398, 0);
    DrawTextSheetRow(401, 422, QuitLabelTop());
  }
}

void RunPasswordShowScene() {
  int entry = IsSceneEntry();
  if (entry) {
    if (EnterPasswordShow() == 1) return;
  } else if (UpdateInput() == -1) {
    return;
  }
  int result = ReadPasswordShowInput(entry);
  BeginFrame();
  DrawPasswordShow();
  if (entry && ScreenTransition(1, 5) == 1) return;
  EndFrame();
  if (result == ShowContinue) {
    // The scene is switched before its fade, and the fade's result is not checked.
    ReplayBlockIndex++;
    StageStartPending = 1;
    UnloadTextSheet();
    PlaySoundEffect(&SoundDec, -1.0f, -1);
    ResetStageRun();
    SetScene(SceneStageSelect);
    ScreenTransition(30, 5);
  } else if (result == ShowQuit) {
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    PasswordShowConfirming = 1;
    ConfirmCursor = 1;
  } else if (result == ShowQuitConfirmed) {
    UnloadTextSheet();
    // Quitting sets ReplayState 2 back to 0 and turns off replay I/O before the replay screen.
    if (ReplayState == 2) ReplayState = 0;
    ReplayIoEnabled = 0;
    SetScene(SceneReplayScreen);
    ScreenTransition(30, 5);
  }
}
