// The stage clear: the walk to the centre, the victory jump, the clear
// music, the warp-out and the exit to the next scene; and the doors.
#include "stage/stage_clear.h"

#include "enemy/boss_fight.h"
#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/replay.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "stage/life_cycle.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static PlayerRecordData &P = PlayerRecord;
static int *const B = FrameButtons;

static int PlayerCentreX() { return (int)P.X + P.Width / 2; }
static int PlayerCentreY() { return (int)P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2; }

static void ChangeScene(int scene) {
  SetScene(scene);
  DrawSkipFlag = 0;
}

// ---- stage clear -----------------------------------------------------------------

static void TakeOverControls() {
  SetPlayerUpsideDown(0, 0);
  ClearPlayerHurtState();
  for (int i = ButtonLeft; i <= ButtonShot; i++) B[i] = 0;
  if (CharacterMode == 1) B[ButtonWeaponLeft] = B[ButtonWeaponRight] = 0;
  P.InputLocked = 1;
  StartBlocked = 1;
  if (P.MoveMode == MoveModeSliding) {
    P.MoveMode = MoveModeGround;
    EndPlayerSlide();
    if (CharacterMode == 1) P.Dashing = 0;
  }
}

// Items 1 to 4: the counter's start and the clear music (PlayerHold counts
// the music's frames).
static void StepClearMusic() {
  int &c = P.ClearCounter;
  int &h = P.PlayerHold;
  if (c == 0) {
    StopBgm();
    h = 0;
    c = 1;
  } else if (c == 21) {
    c = 22;
  } else if (h != 0) {
    if (StageNumber < 17) {
      if (h > 220) {
        h = 0;
        c = 21;
      } else {
        h++;
      }
    } else if (h > 700) {
      ChangeScene(SceneStaffRoll);
    } else {
      h++;
    }
  } else if (c == 20) {
    PlayBgm(StageNumber >= 17 ? 48 : 41, 0, -1.0f);
    h = 1;
    P.SkipLandingSound = 1;
  }
}

// Item 5: the flash, the beam steps and the rise off the screen.
static void StepWarpOut() {
  int &c = P.ClearCounter;
  if (c > 500) {
    P.Y -= 16;
    c++;
  } else if (c == 500) {
    P.WarpBeamStep = 0;
    c = 501;
  } else if (c == 496) {
    P.WarpBeamStep = 4;
    c = 497;
  } else if (c == 492) {
    PlaySoundEffect(&SoundClearWarp, -1.0f, -1);
    P.WarpBeamStep = 8;
    c++;
  } else if (c == 410) {
    c = 492;
  } else if (c == 401) {
    SpawnEffect(7, 1, PlayerCentreX(), PlayerCentreY(), 0);
    c++;
  } else {
    c++;
  }
}

static void LeaveClearedStage() {
  P.BossVoiceHold = 0;
  if (GamePhase >= 1200 && GamePhase <= 1999) {
    ChangeScene(ScenePasswordShow);
  } else if (StageNumber >= 1 && StageNumber <= 9) {
    ChangeScene(SceneWeaponGet);
  } else if (StageNumber >= 17) {
    // the staff roll follows the music wait
  } else {
    ReplayBlockIndex++;
    StageNumber++;
    StageStartPending = 1;
    ChangeScene(StageNumber == 14 ? SceneMapCutscene : SceneCastleMap);
  }
}

// Item 8 below stage 10: walk to the view's centre, then the held jump.
static void WalkToCentre() {
  int &c = P.ClearCounter;
  if (c >= 2 && c <= 19) {
    B[ButtonJump] = ButtonStateHeld;
    c++;
    return;
  }
  if (c != 1) return;
  double sx = P.X + Camera.X + P.Width / 2;
  int inBand = 316 < sx && sx < 324;
  if (inBand) {
    if (P.Airborne == 0) {
      B[ButtonJump] = ButtonStatePressed;
      c = 2;
    }
    return;
  }
  if (sx <= 320) {
    P.Facing = 1;
    B[ButtonRight] = ButtonStateHeld;
  } else {
    P.Facing = 0;
    B[ButtonLeft] = ButtonStateHeld;
  }
  if (P.Airborne == 1) {
    B[ButtonJump] = ButtonStateHeld;
  } else if (TestPlayerAheadFree(16) == 0) {
    B[ButtonJump] = ButtonStatePressed;  // hop over an obstacle
  }
}

void RunStageClear() {
  TakeOverControls();
  StepClearMusic();
  int &c = P.ClearCounter;
  if (c > 400) {
    StepWarpOut();
  } else if (c >= 21) {
    if (P.Airborne == 0) c = 401;  // the landing wait
  }
  if (c > 600) LeaveClearedStage();
  if (GamePhase >= 1200 && c < 400) {
    c = 401;
  } else if (StageNumber >= 10) {
    if (P.Airborne == 0 && c < 20) c = 20;
  } else {
    WalkToCentre();
  }
}

// ---- doors ------------------------------------------------------------------------

static void WithholdButtonsInDoor() {
  B[ButtonLeft] = B[ButtonRight] = B[ButtonUp] = B[ButtonDown] = B[ButtonJump] = 0;
  if (B[ButtonShot] == ButtonStateHeld) P.ShotHeldInDoor = 1;
  B[ButtonShot] = 0;
  if (CharacterMode == 1) B[ButtonWeaponLeft] = B[ButtonWeaponRight] = 0;
}

static void EndDoor() {
  if (P.DoorJumpFlag == 1) {
    P.MoveMode = MoveModeJumping;
    B[ButtonJump] = ButtonStateHeld;
  }
  DoorCounter = 0;
  P.SpeedY = P.DoorSpeedY;
  P.DoorJumpFlag = 0;
  P.PlayState = 0;
  if (P.ShotHeldInDoor == 1) B[ButtonShot] = ButtonStateHeld;
  P.ShotHeldInDoor = 0;
  P.SlidIntoDoor = 0;
  if (P.MoveMode == MoveModeGround && IsBossPresent()) {
    P.PlayerHold = 1;  // the boss event takes over
    P.InputLocked = 1;
  }
}

// The shutter opens in 27 frames, holds at 50 while the player walks
// through and the camera crosses, then closes from 60 to 88, or ends at once
// when the door went off screen.
static void StepHorizontalDoor() {
  int &d = DoorCounter;
  P.SpeedY = 0;
  d++;
  WithholdButtonsInDoor();
  if (d == 1 || d == 61) PlaySoundEffect(&SoundShutter, -1.0f, -1);
  if (d < 28) DoorStep = d / 2 + 1;
  if (d > 88) {
    EndDoor();
    return;
  }
  if (d > 59) DoorStep = 14 - (d - 59) / 2;
  if (d < 28 || d > 59) return;
  d = 50;
  double sx = P.X + Camera.X;
  if (!(0 < sx && sx < 320)) {
    B[ButtonRight] = ButtonStateHeld;
    return;
  }
  d = 60;
  if (DoorInView == 0) {
    d = -1;
    if (GamePhase == 10) P.BossEventActive = 1;
  }
  P.SlideTimer = 30;
}

void RunHorizontalDoorStep() {
  CameraLock = 0;
  P.CarrySpeedX = P.LiftSpeedX = P.LiftSpeedY = 0;
  P.VerticalFollowFlag = 0;
  if (P.ClearCounter == 0) {
    StepHorizontalDoor();
    if (DoorCounter == 0) return;  // ended
  }
  if (DoorCounter == -1) EndDoor();
}

void RunVerticalDoorStep() {
  if (ShutterActive != 1) return;
  ShutterDone = 1;
  P.CarrySpeedX = P.LiftSpeedX = P.LiftSpeedY = 0;
  int &d = DoorCounter;
  if (P.ClearCounter != 0) {
    if (d == -1) EndDoor();
    return;
  }
  d++;
  if (d < 60) d = 50;
  WithholdButtonsInDoor();
  if (d == 61) PlaySoundEffect(&SoundShutter, -1.0f, -1);
  if (d > 88) {
    if (P.ShotHeldInDoor == 1) B[ButtonShot] = ButtonStateHeld;
    P.ShotHeldInDoor = 0;
    EndDoor();
    return;
  }
  if (d > 59) DoorStep = 14 - (d - 59) / 2;
  if (d == 50) {
    B[ButtonUp] = ButtonStateHeld;  // the player climbs on
    if (P.MoveMode == MoveModeGround) d = 60;
  }
}
