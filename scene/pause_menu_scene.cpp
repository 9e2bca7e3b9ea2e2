// The pause menu: a zooming, tinted blur of the captured frame with two
// items, resume and quit (with a yes/no confirmation). Resuming returns to
// the paused scene without an entry frame; quitting goes to the replay screen.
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
#include "stage/stage_load.h"

// Menu phase read by RunPauseMenuScene: 0 runs the two-item menu, 1 the quit confirmation, 2 the
// closing animation.
int PauseMenuState = 0;
// 0 selects resume and 1 selects quit; it flips with 1 - value, so it only ever holds these two
// rows.
int PauseCursor = 0;
// Pixel spacing between the stacked blur copies; at 0 or below, DrawPauseBlur draws nothing.
int PauseBlurSteps = 0;
// Climbs from 0 to 4 while the menu opens and counts back down while it closes; PauseBlurSteps
// follows it.
int PauseBlurCounter = 0;
// Label fade level from 0 to 8; labels stop being blended once it reaches 8.
int PauseTextFade = 0;
// 1 selects the right-hand box, which returns to the menu; 0 selects the left-hand box, which
// quits. RunPauseMenuScene sets it back to 1 each time the confirmation opens.
int PauseConfirmCursor = 1;

// Returned by the three phase runners and acted on only after EndFrame, so scene changes happen
// between frames.
enum PauseResult : int { PauseStay = 0, PauseResume = 1, PauseOpenConfirm = 2, PauseQuit = 3 };

// Draws five copies of the captured frame, s = 0, b, 2b, 3b, 4b, each grown by 2s pixels and
// shifted by -s so it stays centred. With b = 4 the blends are 0.25, 0.2, 0.15, 0.1 and 0.05 times
// alphaFactor, so the wider copies fade out. Draw filter 2 is used only inside the loop, and the
// function resets blend, brightness and filter before returning.
void DrawPauseBlur(float alphaFactor) {
  int b = PauseBlurSteps;
  if (b <= 0) return;
  SetDrawFilter(2);
  for (int s = 0; s < 5 * b; s += b) {
    SetBlend(1, (20 - s) / 20.0f * 0.25f * alphaFactor);
    SetBrightness(1, (16 - s) / 16.0f, (32 - s) / 32.0f);
    DrawGraphicFlipped(-s, -s, ScreenCapture, 640 + 2 * s, 480 + 2 * s, 0, 0, 0);
  }
  ResetBlend();
  ResetBrightness();
  SetDrawFilter(1);
}

// The quit label has two strips in TextSheet: rows 48 to 72 while ReplayState is 1 to 3, and rows
// 72 to 96 otherwise.
static int QuitLabelRow() { return ReplayState >= 1 && ReplayState <= 3 ? 48 : 72; }

static void DrawPauseLabels(bool faded) {
  // At fade 8 this gives 32 * 8 - 1 = 255, and at fade 4 it gives 127.
  if (faded) SetBlendRaw(1, 32 * PauseTextFade - 1);
  // The label y values 210 and 240 match the cursor box rows 210 + 30 * PauseCursor.
  DrawGraphicRect(220, 210, TextSheet, 0, 120, 196, 144, 1, 0, 0);
  int row = QuitLabelRow();
  DrawGraphicRect(220, 240, TextSheet, 0, row, 196, row + 24, 1, 0, 0);
  ResetBlend();
}

void DrawPauseMenuFrame() {
  DrawPauseBlur(1.0f);
  DrawShimmerBox(200, 210 + 30 * PauseCursor, 240, 24, 2);
  DrawPauseLabels(PauseTextFade < 8);
}

// For the first four frames only the blur grows (counter 1 to 4), and all input is ignored. After
// that, Pause or Cancel starts closing. Confirming resume also starts closing, while confirming
// quit returns PauseOpenConfirm so the scene can switch phase.
static int RunPauseMenuState() {
  int result = PauseStay;
  if (PauseBlurSteps < 4) {
    PauseBlurCounter++;
    PauseBlurSteps = PauseBlurCounter;
  } else if (IsButtonPressed(ButtonPause) || IsButtonPressed(ButtonCancel)) {
    PauseMenuState = 2;
  } else {
    if (IsButtonPressed(ButtonStart) || IsButtonPressed(ButtonOk)) {
      if (PauseCursor == 0) {
        PauseMenuState = 2;
      } else {
        result = PauseOpenConfirm;
      }
    }
    if (IsButtonPressed(ButtonUp) || IsButtonPressed(ButtonDown)) {
      PlaySoundEffect(&SoundCursor, -1.0f, -1);
      PauseCursor = 1 - PauseCursor;
    }
  }
  // The text fades in during every frame, whatever branch ran above.
  if (PauseTextFade < 8) PauseTextFade++;
  DrawPauseMenuFrame();
  return result;
}

// Confirming on the right box, or pressing Cancel, goes back to phase 0; the blur is already at 4
// steps there, so the menu takes input at once. Confirming on the left box clears DrawSkipFlag and
// reports PauseQuit. Left and Right are read even in the frame that confirms.
static int RunPauseConfirmState() {
  int result = PauseStay;
  if (IsButtonPressed(ButtonStart) || IsButtonPressed(ButtonOk)) {
    if (PauseConfirmCursor == 1) {
      PlaySoundEffect(&SoundJump, -1.0f, -1);
      PauseMenuState = 0;
    } else {
      PlaySoundEffect(&SoundDec, -1.0f, -1);
      DrawSkipFlag = 0;
      result = PauseQuit;
    }
  } else if (IsButtonPressed(ButtonCancel)) {
    PlaySoundEffect(&SoundJump, -1.0f, -1);
    PauseMenuState = 0;
  }
  if (IsButtonPressed(ButtonLeft) || IsButtonPressed(ButtonRight)) {
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
    PauseConfirmCursor = 1 - PauseConfirmCursor;
  }
  DrawPauseBlur(1.0f);
  ResetBlend();
  DrawShimmerBox(210 + 110 * PauseConfirmCursor, 240, 100, 24, 2);
  DrawGraphicRect(220, 210, TextSheet, 0, 144, 196, 168, 1, 0, 0);
  DrawGraphicRect(220, 240, TextSheet, 0, 168, 196, 192, 1, 0, 0);
  return result;
}

static int RunPauseClosingState() {
  // Steps run one above the counter, so closing from counter 4 draws steps 5, 4, 3, 2, 1 over five
  // frames, all at a 0.2 blur factor. On the sixth frame steps reach 0 and the plain capture is
  // drawn before resuming.
  PauseBlurSteps = PauseBlurCounter + 1;
  PauseBlurCounter--;
  if (PauseTextFade > 0) PauseTextFade--;
  if (PauseBlurSteps > 0) {
    DrawPauseBlur(0.2f);
    DrawPauseLabels(true);
    return PauseStay;
  }
  DrawGraphicRect(0, 0, ScreenCapture, 0, 0, 640, 480, 0, 0, 0);
  return PauseResume;
}

void RunPauseMenuScene() {
  // On the entry frame every menu field returns to 0, so the blur and labels animate in again from
  // nothing. On later frames an UpdateInput result of -1 ends the frame before anything is drawn.
  if (IsSceneEntry()) {
    PauseMenuState = PauseCursor = PauseBlurSteps = PauseBlurCounter = PauseTextFade = 0;
    ResetShimmer();
    LoadTextSheet();
    ClearInput(0);
  } else if (UpdateInput() == -1) {
    return;
  }
  BeginFrame();
  int result = PauseStay;
  if (PauseMenuState == 0) {
    result = RunPauseMenuState();
  } else if (PauseMenuState == 1) {
    result = RunPauseConfirmState();
  } else if (PauseMenuState == 2) {
    result = RunPauseClosingState();
  }
  EndFrame();
  // Resuming restores the music and sounds and returns to PausedScene. ReplayIoEnabled is set back
  // to 1 at the same time.
  if (result == PauseResume) {
    UnloadTextSheet();
    PauseOrResumeBgm();
    ResumeAllSounds();
    SetScene(PausedScene);
    SetPrevScene(-2);
    ReplayIoEnabled = 1;
  } else if (result == PauseOpenConfirm) {
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    PauseMenuState = 1;
    PauseConfirmCursor = 1;
  } else if (result == PauseQuit) {
    UnloadTextSheet();
    // When ScreenTransition returns 1, the function returns before the stage resources are
    // unloaded or the scene is changed.
    if (ScreenTransition(30, 10) == 1) return;
    UnloadStageResources();
    SetScene(SceneReplayScreen);
  }
}
