// Stand-ins for the parts of stage play that are not written yet (see the
// header). Each is the least that keeps a stage playable: what must be freed
// is freed, and the per-frame logic of the drawing and ambience functions
// runs now.
#include "stage/later_parts.h"

#include "boss/boss_assets.h"
#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"

#include "frame/input.h"
#include "frame/transition.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static PlayerRecordData &P = PlayerRecord;

// ---- character constants (normal character) ---------------------------------
int SlideLength = 21;
int SlideTimerCutA = 3;
int SlideTimerCutB = 2;
int SlideTimerCutC = 5;

// ---- player life cycle ------------------------------------------------------
int32_t PlayStateTimer = 0;
int32_t DoorCounter = 0;

// The horizontal screen-to-screen scroll: 640 px of camera and 32 px of
// player in 50 frames.
static void StepHorizontalScroll(int sign) {
  P.WalkAnimCounter++;
  Camera.X -= sign * 12.8;
  P.WalkPoseFlag = 1;
  FrameButtons[0] = FrameButtons[1] = FrameButtons[2] = FrameButtons[3] = 0;
  ScreenScrollProgress += 0.64;
  P.X = ScrollStartPlayerX + sign * (int)ScreenScrollProgress;
  EventCounter++;
  if (EventCounter < 50) return;
  Camera.X = ScrollStartCameraX - sign * 640;
  EventCounter = 0;
  P.PlayState = 0;
  ScreenScrollProgress = 0;
  if (P.ChargeCounter == -1) P.ChargeCounter = SuspendedCharge;
  if (DoorCounter > 0) P.PlayState = 11;
  LoadBackgroundsForCell(0, 0);
}

// The vertical scroll: one 512-px screen in 50 frames.
static void StepVerticalScroll(int sign) {
  if (sign > 0 && P.MoveMode == MoveModeGround) {
    P.MoveMode = MoveModeFalling;
    P.Airborne = 1;
  }
  P.WalkAnimCounter++;
  FrameButtons[0] = FrameButtons[1] = FrameButtons[2] = FrameButtons[3] = 0;
  ScreenScrollProgress += 10.24;
  Camera.Y = ScrollStartCameraY - sign * (int)ScreenScrollProgress;
  int playerStep = P.MoveMode == MoveModeClimbing ? (int)(ScreenScrollProgress * 0.125)
                                                  : (int)(ScreenScrollProgress / 10.0);
  P.Y = ScrollStartPlayerY + sign * playerStep;
  EventCounter++;
  if (EventCounter < 50) return;
  ScreenScrollProgress = 0;
  Camera.Y = ScrollStartCameraY - sign * 512;
  EventCounter = 0;
  P.PlayState = 0;
  if (P.ChargeCounter == -1) P.ChargeCounter = SuspendedCharge;
  LoadBackgroundsForCell(0, 0);
}

void RunPlayStateStep(int32_t state) {
  switch (state) {
    case 1:  // dying: straight back to the ready state
      ResetForRespawn();
      break;
    case 2:  // ready: the player drops in under control
    case 3:  // intro scroll
    case 11:  // doors
    case 12:
      P.PlayState = 0;
      PlayStateTimer = 0;
      break;
    case 7: StepHorizontalScroll(-1); break;
    case 8: StepHorizontalScroll(1); break;
    case 9: StepVerticalScroll(-1); break;
    case 10: StepVerticalScroll(1); break;
    default:  // 4 stage clear, 5 game over, 13 event hold: nothing yet
      break;
  }
}

// ---- bosses, boss event and gimmick codes ------------------------------------
uint8_t IntroTalkFlag = 0;
uint8_t BossRushRoom = 0;
void StepBossEvent(int) {}
void HandleGimmickCode(int, int, int, int) {}

// ---- enemies -----------------------------------------------------------------
int UpdateEnemySlot(int, int, int, int) { return 0; }
int HitsSolidEnemy(int, int, int, int, int, int) { return 0; }

// ---- player shots: a shot is created as player control says and freed on
// its first update, since no behaviour moves it yet.
int UpdatePlayerShot(int slot, int, int, int) {
  PlayerShotTable[slot].FreeFlag = 2;
  return 0;
}

// The defaults that the stage frame relies on: the update group and gravity.
void ResetPlayerShot(int slot) {
  ShotSlot &s = PlayerShotTable[slot];
  s.UpdateGroup = 5;
  s.Gravity = 0.65;
  s.DrawLayer = 15;
}

int CreatePlayerShot(int owner, int kind, int x, int y, int facing, int updateGroup) {
  for (int i = 0; i < PlayerShotTableSize; i++) {
    ShotSlot &s = PlayerShotTable[i];
    if (s.FreeFlag != 1) continue;
    s.FreeFlag = 0;
    s.Kind = kind;
    s.Owner = owner;
    s.X = x;
    s.Y = y;
    s.Direction = facing;
    s.Timer = 0;
    s.Phase = 0;
    ResetPlayerShot(i);
    s.UpdateGroup = updateGroup;
    return i;
  }
  return -1;
}

// ---- enemy shots, hazards, effects, items: freed at their first update -------
int UpdateShot(int slot, int, int, int) {
  EnemyShotTable[slot].FreeFlag = 2;
  return 0;
}

void UpdateHazard(int slot, int) { HazardTable[slot].FreeFlag = 1; }

void UpdateEffects() {
  for (int i = 0; i < EffectTableSize; i++) {
    if (EffectTable[i].FreeFlag == 0) EffectTable[i].FreeFlag = 2;
  }
}

void UpdateItem(int, int) {}

// ---- background layers -------------------------------------------------------
uint8_t ThunderOn = 0;
int32_t ThunderTimer = 0;
int32_t SpecialLayerOriginX = 0, SpecialLayerOriginY = 0;
void LoadBackgroundsForCell(int, int) {}
void RefreshBackgroundLayers() {}

// ---- the player's small effects ----------------------------------------------
void UpdatePlayerSmallEffects() {}
void SpawnPlayerDust() {}
void SpawnPlayerPuff() {}
void SpawnPlayerBubbles() {}

// ---- second-character moves --------------------------------------------------
void RunSecondCharacterClingCheck() {}
void RunSecondCharacterTapDetection() {}
void RunSecondCharacterDashStart() {}
void RunSecondCharacterWallKick() {}
void RunSecondCharacterWallCling() {}
void RunSecondCharacterMelee() {}
void RunSecondCharacterChargedAttack(int) {}

// ---- play-screen drawing and stage ambience ----------------------------------
uint8_t ShakeFlag = 0;
int32_t ShakeTimer = 0;
int32_t ShakeAmplitude = 0;

void DrawBackground(int, int, int) {}

// The stage-run fades: the opening fade-in, the death fade-out and the fade-in
// after a respawn.
int DrawGameScreen(int, int) {
  if (P.PlayState == 2 && PlayStateTimer == 0) return 0;
  if (StageRunState == 1) {
    int abandoned = StageNumber < 2 ? ScreenTransition(1, 5) : ScreenTransition(3, 40);
    if (abandoned == 1) return 1;
    StageRunState = 2;
  } else if (StageRunState == 3) {
    if (ScreenTransition(0, 5) == 1) return 1;
    StageRunState = 4;
  } else if (StageRunState == 5) {
    if (ScreenTransition(1, 5) == 1) return 1;
    StageRunState = 2;
  }
  return 0;
}

// The screen-shake countdown and the player's pose counters.
void UpdateStageAmbience() {
  if (ShakeTimer > 0) {
    ShakeTimer--;
    ShakeFlag = ShakeTimer > 0 ? 1 : 0;
  }
  if (P.FreezeState == 2) return;
  if (P.WalkAnimCounter > 80000) P.WalkAnimCounter = 10;
  if (P.ShootPoseTimer > 0) {
    P.ShootPoseTimer++;
    int limit = CharacterMode != 1 ? 18 : (P.LastAttackKind == 40 ? 24 : 20);
    if (P.ShootPoseTimer > limit) P.ShootPoseTimer = 0;
  }
  if (P.JustLanded > 0) {
    P.JustLanded++;
    if (P.JustLanded > 3) P.JustLanded = 0;
  }
}

// ---- effect spawn patterns, enemy shots, entity drawers ----------------------
void SpawnEnemyCentreEffect(int enemy) {
  const EnemySlot &e = EnemyTable[enemy];
  SpawnEffect(7, 1, e.X + e.Width / 2, e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2, 0);
}

void SpawnEffectArc(int, int, int, int, int) {}

int FireEnemyShot(int slot, int kind, int dx, int dy) {
  const EnemySlot &e = EnemyTable[slot];
  for (int i = 0; i < EnemyShotTableSize; i++) {
    ShotSlot &s = EnemyShotTable[i];
    if (s.FreeFlag != 1) continue;
    s.FreeFlag = 0;
    s.Kind = kind;
    s.Owner = slot;
    s.X = e.Facing == 0 ? e.X + dx : e.X + e.Width - dx;
    s.Y = e.Y + dy;
    s.Direction = e.Facing;
    s.Timer = 0;
    s.Phase = 0;
    s.UpdateGroup = 5;
    return i;
  }
  return -1;
}

void DrawEnemyLayers(int) {}
void DrawEnemyShot(int) {}
void DrawEffectsOnLayer(int) {}

// ---- other subsystems -------------------------------------------------------
int CharacterMode = 0;
// The character switch: remembers the mode asked for; the mode stays.
int LastCharacterSwitchRequest = -1;
int SwitchCharacterMode(int newMode, int) {
  LastCharacterSwitchRequest = newMode;
  return -1;
}
int IsBossPresent() { return 0; }
void LoadBossAssets(int, int) {}
void ResetStageOverlays() {}
void ResetStageVisuals() {}
int StopFallingParticles() { return 0; }
int DecodeBackgroundCode(int, int, int) { return 0; }
void DeleteOtherEnemies(int) {}
int32_t DoorStep = 0;
int32_t DropReachedAir = 0;
uint8_t ReadyPictureShown = 0;
uint8_t ShutterActive = 0, ShutterDone = 0;
int ReadySlideCounter = 0;
uint8_t ReadyLongSlide = 0;
uint8_t ScreenFlashRequest = 0;
int VoiceHoldSlot = -1;
uint8_t BossDefeatedFlag[8] = {};

// ---- play-screen drawers used by the weapon get --------------------------------
void DrawFullScreenLayer(int, int, int) {}
void DrawTopLayers() {}
void DrawPlayer(int, int) {}
