// The stage-play scene: the frame in which the game is played. It shakes
// the screen when asked to, runs one stage frame, draws the play screen and
// opens the weapon menu on START.
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/scenes.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "platform/system.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"

// One shake offset from the runtime generator, -c .. c.
static int DrawShakeOffset(int c) { return RuntimeRand() % (2 * c + 1) - c; }

// 1 when the frame was abandoned.
static int ReturnFromWeaponMenu(int dx, int dy) {
  DrawSkipFlag = 0;
  ApplyWeaponChange();
  StageRunState = 2;
  DrawBackground(0, dx, dy);
  if (DrawGameScreen(dx, dy) == 1) return 1;
  if (ScreenTransition(1, 10) == 1) return 1;
  if (PlayerRecord.PlayState != 5) EndFrame();
  return 0;
}

void RunStagePlayScene() {
  int entry = IsSceneEntry();
  if (entry) {
    ResetShimmer();
    ClearInput(0);
    DrawSkipFlag = 0;
  }
  int dx = 0, dy = 0;
  if (ShakeFlag == 1 || ShakeTimer > 0) {
    int c = ShakeAmplitude != 0 ? ShakeAmplitude : 2;
    dx = DrawShakeOffset(c);
    dy = DrawShakeOffset(c);
  }
  if (StageRunState == 6 && ReturnFromWeaponMenu(dx, dy) == 1) return;
  if (RunStageFrame(dx, dy) == 1) return;
  int menu = PlayerRecord.PlayState == 0 && StartBlocked == 0 && FrameButtons[ButtonStart] == ButtonStatePressed &&
             !entry;
  if (menu) DrawSkipFlag = 0;
  BeginFrame();
  DrawBackground(0, dx, dy);
  if (DrawGameScreen(dx, dy) == 1) return;
  UpdateStageAmbience();
  if (PlayerRecord.PlayState == 5) return;
  if (menu) {
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    SetScene(SceneWeaponMenu);
    if (ScreenTransition(0, 10) == 1) return;
  }
  EndFrame();
}
