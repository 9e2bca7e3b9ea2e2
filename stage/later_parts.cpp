// Stand-ins for the parts of stage play that are not written yet (see the
// header). Each is the least that keeps a stage playable: what must be freed
// is freed, and the per-frame logic of the drawing and ambience functions
// runs now.
#include "stage/later_parts.h"

#include "boss/boss_assets.h"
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

// ---- bosses, boss event and gimmick codes ------------------------------------
uint8_t IntroTalkFlag = 0;
uint8_t BossRushRoom = 0;
void StepBossEvent(int) {}
void HandleGimmickCode(int, int, int, int) {}

// ---- enemies -----------------------------------------------------------------
int UpdateEnemySlot(int, int, int, int) { return 0; }
int HitsSolidEnemy(int, int, int, int, int, int) { return 0; }

// ---- player-shot behaviours of the familiar and the other characters --------
int RunCompanionShotBehaviour(int) { return 0; }

int RunExtraCharacterShot(int slot) {
  PlayerShotTable[slot].FreeFlag = 2;
  return 0;
}

// ---- enemy shots, hazards, effects: freed at their first update --------------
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

// ---- other subsystems -------------------------------------------------------
int CharacterMode = 0;
int SwitchCharacterMode(int, int) { return -1; }
void LoadBossAssets(int, int) {}
void ResetStageOverlays() {}
void ResetStageVisuals() {}
int StopFallingParticles() { return 0; }
int DecodeBackgroundCode(int, int, int) { return 0; }
void DeleteOtherEnemies(int) {}
int ReadySlideCounter = 0;
uint8_t ReadyLongSlide = 0;
int ReadyPicture = -1;
int ReadyPictureWidth = 0, ReadyPictureHeight = 0;
uint8_t CoverGridOn = 0;
int32_t CoverGridTimer = 0;
uint8_t WaveEventLock = 0;
uint8_t ScreenFlashRequest = 0;
int VoiceHoldSlot = -1;
uint8_t BossDefeatedFlag[8] = {};
