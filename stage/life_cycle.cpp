// The player's life cycle: dying, the ready drop, the intro scroll, the game
// over, the screen-to-screen scrolls and the event hold. The stage clear and
// the doors are in stage/stage_clear.cpp.
#include "stage/life_cycle.h"

#include <cstdio>

#include "archive/data_file.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/graphics.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/effect_spawn.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/second_character_moves.h"
#include "stage/stage_clear.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

int32_t PlayStateTimer = 0;
int32_t DoorCounter = 0;
int32_t DoorStep = 0;
uint8_t DoorInView = 0;
uint8_t ShutterActive = 0, ShutterDone = 0;
int32_t DropSavedY = 0;
int32_t DropReachedAir = 0;
uint8_t ReadyPictureShown = 0;
float IntroFade = 0.0f;

static PlayerRecordData &P = PlayerRecord;
static int *const B = FrameButtons;

static void PlayPlayerVoice(int number) { PlayVoice(&PlayerVoices[number - 1], -1.0f, -1); }

// Centre of the player's hit box in view pixels: half the width across, and midway between BoxTop
// and BoxBottom down from Y. With the ready box (50..95), that is Y + 72.
static int PlayerCentreX() { return (int)P.X + P.Width / 2; }
static int PlayerCentreY() { return (int)P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2; }

// ---- state 1: dying ------------------------------------------------------------

// The boss slot is read only while a boss is present.
static int BossPinchNotReached() { return IsBossPresent() && EnemyTable[BossSlotIndex].PinchReached == 0; }
// Like BossPinchNotReached, checks IsBossPresent first, so BossSlotIndex is only used while a boss
// exists. Gives 0 otherwise.
static int BossTypeIs(int type) { return IsBossPresent() && EnemyTable[BossSlotIndex].TypeId == type; }

// The talk that follows the last life lost in a boss fight; -1 none.
static int GameOverTalkId() {
  switch (StageNumber) {
    case 1: return 3010;
    case 2: return 3020;
    case 3: return WeaponTable[3].Owned ? 4030 : 3030;
    case 4: return WeaponTable[2].Owned ? 4040 : 3040;
    case 5: return 3050;
    case 6: return WeaponTable[6].Owned && CharacterMode != 1 ? 4060 : 3060;
    case 7: return WeaponTable[5].Owned && CharacterMode != 1 ? 4070 : 3070;
    case 8: return 3080;
    case 9: return 3090;
    case 12: return BossPinchNotReached() ? 3120 : 3121;
    case 13: return BossPinchNotReached() ? 3130 : -1;
    case 16: return BossTypeIs(12110) ? 3160 : (BossTypeIs(12120) ? 3161 : -1);
    case 17: return BossPinchNotReached() ? 3170 : 3171;
    default: return -1;
  }
}

// Plays once per death. With the cover grid on and its timer negative, it waits for dying frame 1
// and clears BossVoiceHold. Otherwise it plays on frame 0, right after StopAllSounds(1).
static void PlayDeathVoice(int d) {
  if (CoverGridOn == 1 && CoverGridTimer < 0) {
    if (d != 1) return;
    P.BossVoiceHold = 0;
  } else {
    if (d != 0) return;
    StopAllSounds(1);
  }
  int voice = 7 + GetRandom(3);
  PlayPlayerVoice(voice);
}

// d counts the dying frames from 0. Frame 0 clears the hurt state and closes an open fade veil.
// Frame 40 stops the music and spawns the death rings. Frame limit - 1 sets StageRunState 3, and
// the frame after limit respawns the player or ends the game.
static void RunDying() {
  int &d = P.DyingFlag;
  if (d == 0) {
    P.BossVoiceHold = 0;
    if (FadeVeilOn == 1) FadeVeilClosing = 1;
    ClearPlayerHurtState();
  }
  PlayDeathVoice(d);
  if (d == 40) {
    StopBgm();
    PlaySoundAtEnemy(&SoundDead, -1, -1.0f, -1);
    // Ring variant: 5 in CharacterMode 1, else the weapon index capped at 9, so weapon 12 gives 9.
    int variant = CharacterMode == 1 ? 5 : (P.WeaponIndex > 9 ? 9 : P.WeaponIndex);
    SpawnDeathRings(-1, variant);
  }
  if (P.ChargeCounter > 0) P.ChargeCounter = 0;
  // Lives drops only at the end of dying, so Lives <= 0 here means this death takes the last life.
  if (d == 40 && StoryMode == 1 && GamePhase == 50 && P.Lives <= 0) {
    int id = GameOverTalkId();
    if (id != -1) RequestTalk(id);
  }
  // The stage 17 boss fight lasts 280 frames. Everywhere else it lasts 240.
  int limit = StageNumber == 17 && GamePhase == 50 ? 280 : 240;
  if (d == limit - 1) {
    if (GetPendingTalk() != -1) return;  // the talk ends before the fade-out
    // While a talk is pending, the return above skips d++. So d stays at limit - 1 and the
    // fade-out waits for the talk.
    StageRunState = 3;
    DrawSkipFlag = 0;
  }
  d++;
  // With limit 240: d reaches 240 and returns. On the next frame d becomes 241, so the respawn
  // runs.
  if (d <= limit) return;
  d = 0;
  ResetForRespawn();
  // Game over is set after ResetForRespawn, so it replaces any state that call leaves. Lives still
  // drops, from 0 to -1.
  if (P.Lives <= 0) P.PlayState = 5;
  P.Lives -= 1;
}

// ---- state 2: ready -----------------------------------------------------------

static void LoadPlainReadyPicture() {
  LoadGraphic("data/graphic/ready/ready.bmp", &ReadyPicture);
  // The plain picture's size is fixed instead of queried.
  ReadyPictureWidth = 320;
  ReadyPictureHeight = 64;
}

static void LoadStageReadyPicture() {
  char path[64];
  // Stage 7 gives data/graphic/ready/ready007.bmp, or ready007_g.bmp in CharacterMode 1. A path
  // absent from the data file (size -1) falls back to the plain picture.
  const char *format = CharacterMode == 1 ? "data/graphic/ready/ready%03d_g.bmp" : "data/graphic/ready/ready%03d.bmp";
  std::snprintf(path, sizeof path, format, StageNumber);
  if (GetDataFileSize(path) == -1) {
    LoadPlainReadyPicture();
    return;
  }
  LoadGraphic(path, &ReadyPicture);
  // A picture that does not decode has no size.
  int w = 0, h = 0;
  if (QueryImageSize(ReadyPicture, &w, &h) != 0) w = h = 0;
  ReadyPictureWidth = w;
  ReadyPictureHeight = h;
}

static void StartReady() {
  StopAllSounds(0);
  // Music starts only for stages 0..17, and not while StageMusicHold is 1.
  if (StageMusicHold != 1 && StageNumber >= 0 && StageNumber <= 17) PlayBgm(StageNumber, -1, -1.0f);
  ReadySlideCounter++;
  DropSavedY = 0;
  // The stage's own picture and the long slide come only on the first ready after
  // ReadyPictureShown is cleared. Later readies, including restarts, show the plain picture.
  if (ReadyPictureShown == 1) {
    LoadPlainReadyPicture();
    return;
  }
  ReadyPictureShown = 1;
  ReadyLongSlide = 1;
  LoadStageReadyPicture();
}

static void EndReadyDrop() {
  P.PlayState = 0;
  PlayStateTimer = 0;
  P.WarpBeamStep = 0;
  DropReachedAir = 0;
  P.MoveMode = MoveModeGround;
  // Back to control with the standing box 34..62 across and 50..95 down.
  P.BoxLeft = 34;
  P.BoxRight = 62;
  P.BoxTop = 50;
  P.BoxBottom = 95;
  PlaySoundAtEnemy(&SoundWarp, -1, -1.0f, -1);
  P.SkipLandingSound = 0;
  // If the box centre's medium is water (9), the player starts with the water gravity.
  if (GetMediumAtBoxCentre((int)P.X, (int)P.Y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom, 0, 0, 0) == 9) {
    P.CurrentGravity = P.WaterGravity;
  }
}

// The warp beam after the landing: the flash at step 1, then 4 .. 12. 1 at 12.
static int AdvanceWarpBeam() {
  // The first call spawns the flash at step 1 and jumps to 4, so the steps run 4, 5, ... 12 and
  // the ninth call returns 1.
  P.WarpBeamStep++;
  if (P.WarpBeamStep == 1) SpawnEffect(7, 1, PlayerCentreX(), PlayerCentreY(), 1);
  if (P.WarpBeamStep < 4) P.WarpBeamStep = 4;
  return P.WarpBeamStep == 12;
}

// Falls 16 px a frame through solid cells until the box has been in free
// space once; then by the largest free step of at most 16 px. 1 on landing.
static int DropToFirstGround() {
  // Tries steps of 16, 15, ... 1 px. c == 1 is skipped only once the box has reached air, so
  // before that the player falls 16 px through anything. Afterwards the largest step without c ==
  // 1 is taken, and when no step is free the player has landed.
  for (int k = 0; k < 16; k++) {
    DropSavedY = (int)P.Y;
    int c = ClassifyMapContact(-1, (int)P.X, (int)(P.Y + 16) - k, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom, 0,
                               0);
    if (c == 1 && DropReachedAir == 1) continue;
    P.Y = P.Y + 16 - k;
    PlayStateTimer = -3;
    if (c != 1) DropReachedAir = 1;
    return 0;
  }
  return 1;
}

static void StepReadyDrop() {
  // -2 stops RunReady's count for the rest of the drop.
  PlayStateTimer = -2;
  P.SpeedY = 16;
  int ended = 0;
  int row = StageMap.LandingRow;
  if (row == -1) {
    // The && advances the beam only on frames when the drop has landed.
    if (DropToFirstGround() && AdvanceWarpBeam()) {
      P.SpeedY = 1;
      ended = 1;
    }
  } else if ((Camera.Y + P.Y) / 32.0 > row - 2) {
    P.Y = row * 32 - Camera.Y - 47;
    if (AdvanceWarpBeam()) {
      P.SpeedY = 0;
      ended = 1;
    }
  } else {
    P.SpeedY = 16;
    P.Y += 16;
  }
  if (Camera.Y + P.Y > 480) {
    // Dropped out of the view: the ready starts over on row 0's rule.
    PlayStateTimer = 0;
    // With row 0, the next drop snaps at once to map y -47 for any y below -64.
    StageMap.LandingRow = 0;
    return;
  }
  if (ended) EndReadyDrop();
}

static void RunReady() {
  if (FadeVeilOn == 1) FadeVeilClosing = 1;
  // StageRunState 4 moves on to 5 here.
  if (StageRunState == 4) {
    StageRunState = 5;
    DrawSkipFlag = 0;
  }
  int &t = PlayStateTimer;
  if (t == 0) StartReady();
  if (t >= 0) {
    // t runs 1..80 during the wait. On frame 81 the drop begins and sets t to -2, so the count
    // stops.
    t++;
    if (t <= 80) return;  // the player waits invisible above the map
  }
  StepReadyDrop();
}

// ---- state 3: intro scroll ---------------------------------------------------------

static void RunIntroScroll() {
  int &t = PlayStateTimer;
  StartBlocked = 1;
  if (t == 0) {
    P.X = 2304 - StageMap.StartViewX;
    P.Y = 193 - StageMap.StartViewY;
    P.MoveMode = MoveModeGround;
    P.Facing = 0;
    IntroFade = 1.0f;
  }
  // The fade picture reaches 0 after 100 frames.
  IntroFade -= 0.01f;
  if (IntroFade < 0) IntroFade = 0;
  Camera.X -= 6;
  // The intro ends 1920 px left of the respawn view, handing control back with PlayerHold set and
  // t at 0.
  if (Camera.X < StageMap.StartViewX - 1920) {
    Camera.X = StageMap.StartViewX - 1920;
    P.PlayState = 0;
    TalkState = 0;
    P.PlayerHold = 1;
    t = 0;
    return;
  }
  // The shot and the sound are timed by t, which counts from the first intro frame.
  if (t == 50) FirePlayerWeaponShot(12);
  if (t == 180) PlaySoundEffect(&SoundVidir, -1.0f, -1);
  t++;
}

// ---- state 5: game over --------------------------------------------------------------

static void RunGameOver() {
  // Runs on every frame while PlayState is 5.
  StopAllSounds(0);
  SetScene(SceneGameOver);
  DrawSkipFlag = 0;
}

// ---- states 7 to 10: screen-to-screen scrolls ---------------------------------------

static void EndScreenScroll() {
  EventCounter = 0;
  P.PlayState = 0;
  ScreenScrollProgress = 0;
  // A ChargeCounter of -1 takes back SuspendedCharge, so the charge goes on after the scroll.
  if (P.ChargeCounter == -1) P.ChargeCounter = SuspendedCharge;
}

// 640 px of camera and 32 px of player in 50 frames; sign -1 scrolls left.
static void StepHorizontalScroll(int sign) {
  P.WalkAnimCounter++;
  Camera.X -= sign * 12.8;
  P.WalkPoseFlag = 1;
  B[ButtonLeft] = B[ButtonRight] = B[ButtonUp] = B[ButtonDown] = 0;
  ScreenScrollProgress += 0.64;
  // X is recomputed from ScrollStartPlayerX each frame instead of stepped, so rounding does not
  // build up.
  P.X = ScrollStartPlayerX + sign * (int)ScreenScrollProgress;
  EventCounter++;
  if (EventCounter < 50) return;
  // Frame 50 sets the camera to exactly 640 px from the start, dropping the float drift of 50
  // steps of 12.8.
  Camera.X = ScrollStartCameraX - sign * 640;
  EndScreenScroll();
  if (DoorCounter > 0) P.PlayState = 11;  // the door goes on
  LoadBackgroundsForCell(0, 0);
  if (CharacterMode == 1 && P.Dashing) SpawnDashAfterImages();
}

// One 512-px screen in 50 frames; sign -1 scrolls up.
static void StepVerticalScroll(int sign) {
  // A downward scroll starts a grounded player falling.
  if (sign > 0 && P.MoveMode == MoveModeGround) {
    P.MoveMode = MoveModeFalling;
    P.Airborne = 1;
  }
  P.WalkAnimCounter++;
  B[ButtonLeft] = B[ButtonRight] = B[ButtonUp] = B[ButtonDown] = 0;
  ScreenScrollProgress += 10.24;
  Camera.Y = ScrollStartCameraY - sign * (int)ScreenScrollProgress;
  // Over the 512 px the player moves 64 px while climbing (1/8) and 51 px otherwise (1/10).
  int playerStep = P.MoveMode == MoveModeClimbing ? (int)(ScreenScrollProgress * 0.125)
                                                  : (int)(ScreenScrollProgress / 10.0);
  P.Y = ScrollStartPlayerY + sign * playerStep;
  EventCounter++;
  if (EventCounter < 50) return;
  Camera.Y = ScrollStartCameraY - sign * 512;
  EndScreenScroll();
  LoadBackgroundsForCell(0, 0);
  if (CharacterMode == 1 && P.Dashing) SpawnDashAfterImages();
}

// ---- state 13: event hold ---------------------------------------------------------------

static void RunEventHold() {
  // Gravity still builds speed off the ground, upward when upside down, capped at 18 either way.
  // This function changes speeds only, not position.
  if (P.MoveMode != MoveModeGround) {
    if (P.UpsideDown) {
      P.SpeedY -= P.CurrentGravity;
      if (P.SpeedY < -18) P.SpeedY = -18;
    } else {
      P.SpeedY += P.CurrentGravity;
      if (P.SpeedY > 18) P.SpeedY = 18;
    }
  }
  P.WalkAnimCounter++;
  B[ButtonLeft] = B[ButtonRight] = B[ButtonUp] = B[ButtonDown] = 0;
  ClearPlayerHurtState();
  P.SpeedX = 0;
  P.Invincible = 1;
}

void RunPlayStateStep(int32_t state) {
  // 4 runs the stage clear and both door steps, 11 both door steps, and 12 the vertical one. 0, 6
  // and other values do nothing here.
  switch (state) {
    case 1: RunDying(); break;
    case 2: RunReady(); break;
    case 3: RunIntroScroll(); break;
    case 4:
      RunStageClear();
      RunHorizontalDoorStep();
      RunVerticalDoorStep();
      break;
    case 5: RunGameOver(); break;
    case 7: StepHorizontalScroll(-1); break;
    case 8: StepHorizontalScroll(1); break;
    case 9: StepVerticalScroll(-1); break;
    case 10: StepVerticalScroll(1); break;
    case 11:
      RunHorizontalDoorStep();
      RunVerticalDoorStep();
      break;
    case 12: RunVerticalDoorStep(); break;
    case 13: RunEventHold(); break;
    default: break;
  }
}
