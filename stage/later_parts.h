// Stand-ins for the parts of the game that are not written yet, all in one
// place: enemies, enemy shots, hazards, effects, the behaviours of the
// familiar's and the other characters' shots, backgrounds, bosses and their events, the
// play-screen drawing, the stage ambience and visual effects, and the
// character switch. Two placeholders live beside the real code of their own
// subsystem instead: the talk script engine and window (scene/talk.cpp, next
// to the real talk requests) and the scenes other than stage play
// (scene/scenes.cpp, next to the dispatch table). The stage frame and the stage-play scene
// call them at their places in the frame; each does nothing, or the least
// that keeps play going (freeing what it must free), and the logic that the
// drawing and ambience functions carry for every frame (the player's pose and
// landing counters, the screen-shake countdown, the stage-run fades) is
// already here. Everything in this file is replaced by its real code later,
// one function at a time: delete the stand-in here when you write the real one.
#pragma once
#include <cstdint>

#include "frame/character_mode.h"

// ---- character constants -----------------------------------------------------
extern int SlideLength;         // frames of a slide
extern int SlideTimerCutA, SlideTimerCutB, SlideTimerCutC;

// ---- built parts that other code still reaches through this header ---------
#include "enemy/boss_fight.h"     // IsBossPresent
#include "shots/player_shot.h"    // CreatePlayerShot, ResetPlayerShot, UpdatePlayerShot
#include "stage/item_update.h"    // UpdateItem
#include "stage/life_cycle.h"     // RunPlayStateStep and the door and ready globals

// ---- bosses, boss event and gimmick codes ------------------------------------
extern uint8_t IntroTalkFlag;   // 1 = this stage's boss talk has not been played yet
extern uint8_t BossRushRoom;    // 1 in the boss-rush room
void StepBossEvent(int hold);
void HandleGimmickCode(int code, int layer, int column, int row);

// ---- enemies -----------------------------------------------------------------
int UpdateEnemySlot(int slot, int typeId, int shakeX, int shakeY);
int HitsSolidEnemy(int x, int y, int left, int right, int top, int bottom);

// ---- player-shot behaviours of the familiar and the other characters --------
// Both return 0; the extra character's stand-in removes its shot.
int RunCompanionShotBehaviour(int slot);
int RunExtraCharacterShot(int slot);

// ---- enemy shots, hazards, effects -------------------------------------------
int UpdateShot(int slot, int kind, int shakeX, int shakeY);
void UpdateHazard(int slot, int kind);
void UpdateEffects();

// ---- background layers -------------------------------------------------------
extern uint8_t ThunderOn;
extern int32_t ThunderTimer;
extern int32_t SpecialLayerOriginX, SpecialLayerOriginY;  // the special layer's anchor
void LoadBackgroundsForCell(int which, int refresh);
void RefreshBackgroundLayers();

// ---- the player's small effects ----------------------------------------------
void UpdatePlayerSmallEffects();
void SpawnPlayerDust();
void SpawnPlayerPuff();
void SpawnPlayerBubbles();

// ---- second-character moves (hooks of player control and movement) ----------
void RunSecondCharacterClingCheck();
void RunSecondCharacterTapDetection();
void RunSecondCharacterDashStart();
void RunSecondCharacterWallKick();
void RunSecondCharacterWallCling();
void RunSecondCharacterMelee();
// Fills the charged attack into the player-shot slot just taken.
void RunSecondCharacterChargedAttack(int slot);

// ---- play-screen drawing and stage ambience ----------------------------------
extern uint8_t ShakeFlag;       // 1 = shake every frame until cleared
extern int32_t ShakeTimer;      // frames of timed shake
extern int32_t ShakeAmplitude;  // half-width in pixels; 0 means 2
void DrawBackground(int pass, int dx, int dy);
int DrawGameScreen(int dx, int dy);  // 1 = abandon (a stage-run fade was abandoned)
void UpdateStageAmbience();

// ---- other subsystems -------------------------------------------------------
// Character modes: the normal character always (CharacterMode itself is in
// frame/character_mode.h; the switch does nothing yet).
// Boss asset sets: boss/boss_assets.h (nothing is loaded or freed yet).
// Stage visual effects: the overlay reset at start-up and at a stage start.
void ResetStageOverlays();
void ResetStageVisuals();
// Stage ambience: the falling particles.
int StopFallingParticles();
// Backgrounds: a background code; (-1, 0, 0) resets the layers.
int DecodeBackgroundCode(int code, int type, int layer);
// Enemy library: removes every enemy but the given slot.
void DeleteOtherEnemies(int keptSlot);
// State that the stage-run resets put back, owned by the ready banner's
// drawing, the boss event, the visual effects and the voices.
extern int ReadySlideCounter;
extern uint8_t ReadyLongSlide;
extern int ReadyPicture;          // the ready banner's picture
extern int ReadyPictureWidth, ReadyPictureHeight;
// The cover grid and the wave event of the stage ambience and backgrounds.
extern uint8_t CoverGridOn;
extern int32_t CoverGridTimer;    // below 0: the grid has closed on the player
extern uint8_t WaveEventLock;
extern uint8_t ScreenFlashRequest;
extern int VoiceHoldSlot;
extern uint8_t BossDefeatedFlag[8];
