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
#include "shots/shot_spawn.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static PlayerRecordData &P = PlayerRecord;

// ---- character constants (normal character) ---------------------------------
int SlideLength = 21;
int PlayerDashSpeed = 0;
int SlideTimerCutA = 3;
int SlideTimerCutB = 2;
int SlideTimerCutC = 5;
int EnemyDropPercent = 25;
int DropThresholds[4] = {32, 10, 32, 20};

// ---- bosses, boss event and gimmick codes ------------------------------------
uint8_t IntroTalkFlag = 0;
uint8_t BossRushRoom = 0;
void StepBossEvent(int) {}
void HandleGimmickCode(int, int, int, int) {}

// ---- boss defeat endings ------------------------------------------------------
void RunBossEnding(int) {}

// ---- player-shot behaviours of the familiar and the other characters --------
int RunCompanionShotBehaviour(int) { return 0; }

int RunExtraCharacterShot(int slot) {
  PlayerShotTable[slot].FreeFlag = 2;
  return 0;
}

// ---- background layers -------------------------------------------------------
uint8_t ThunderOn = 0;
int32_t ThunderTimer = 0;
int32_t SpecialLayerOriginX = 0, SpecialLayerOriginY = 0;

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

// ---- backgrounds and ambience read by the effects -----------------------------
float BgParallax1 = 9.0f, BgParallax2 = 4.0f;
int32_t AmbientGroup = 0;
int32_t BatGroup = 0, GhostGroup = 0, SparkGroup = 0;
uint8_t TorchPropsFlag = 0;
float WaterBloodLevel = 0.0f;

// ---- play-screen drawing and stage ambience ----------------------------------
uint8_t ShakeFlag = 0;
int32_t ShakeTimer = 0;
int32_t ShakeAmplitude = 0;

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


// ---- other subsystems -------------------------------------------------------
int CharacterMode = 0;
// The character switch: remembers the mode asked for; the mode stays.
int LastCharacterSwitchRequest = -1;
int SwitchCharacterMode(int newMode, int) {
  LastCharacterSwitchRequest = newMode;
  return -1;
}
void LoadBossAssets(int, int) {}
void ResetStageOverlays() {}
// The values of the play-screen drawing that the visual-effect reset puts back.
void ResetStageVisuals() {
  ChipFade = 2.0f;
  FireLight = 1.0f;
  DarknessMode = -1;
  BackgroundCrossfade = 0;
  BloodWaterLevel = 0;
  FadeOverlayAlpha = 0;
}
int StopFallingParticles() { return 0; }
void DeleteOtherEnemies(int) {}
int ReadySlideCounter = 0;
uint8_t ReadyLongSlide = 0;
uint8_t ScreenFlashRequest = 0;
int VoiceHoldSlot = -1;
uint32_t VoiceHoldStartMs = 0, VoiceHoldLengthMs = 0;
uint8_t BossHurtVoiceUsed = 0;
int SoundDezevCry = -1;
uint8_t BossDefeatedFlag[8] = {};

// ---- stage overlays, visual effects and ambience used by the play screen ----
uint8_t CoverGridOn = 0;
int CoverGridTimer = 0;
CoverGridCell CoverGrid[CoverGridCells] = {};
uint8_t IceFloorOn = 0, RedFogOverlayOn = 0, FogOverlayOn = 0, BackgroundStretchOn = 0;
uint8_t ShaftScrollOn = 0;
float ShaftScrollOffset = 0, ShaftScrollSpeed = 0;
int ElevatorState = 0;
uint8_t TunnelOn = 0;
int CurtainGap = 0;
uint8_t FallingParticlesOn = 0, BossParticlesOn = 0;
uint8_t FinalBackdropFlag = 0, FinalBackdropSwap = 0;
int FinalBackdropState = 0;
float FinalBackdropZoom = 0;
float FadeOverlayAlpha = 0;
int AmbientLoopSound = -1;
void DrawStageOverlays(int) {}
void DrawPlayerSmallEffects() {}
void DrawFallingParticles() {}
int *PinchVoiceVariable(int, int) { return nullptr; }
