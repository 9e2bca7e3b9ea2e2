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
#include "stage/background_draw.h"
#include "stage/background_layers.h"
#include "stage/game_screen.h"

// ---- character constants -----------------------------------------------------
extern int SlideLength;         // frames of a slide
extern int PlayerDashSpeed;     // the second character's dash speed (set by the character)
extern int SlideTimerCutA, SlideTimerCutB, SlideTimerCutC;
extern int EnemyDropPercent;    // item-drop percent of ordinary enemies
extern int DropThresholds[4];   // percent steps of the drop kinds 100, 110, 120, 130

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

// ---- boss defeat endings ------------------------------------------------------
// One frame of a beaten boss's ending (the common enemy update calls it while
// the boss is dead in GamePhase 98 or 99).
void RunBossEnding(int slot);

// ---- player-shot behaviours of the familiar and the other characters --------
// Both return 0; the extra character's stand-in removes its shot.
int RunCompanionShotBehaviour(int slot);
int RunExtraCharacterShot(int slot);


// ---- background layers -------------------------------------------------------
extern uint8_t ThunderOn;
extern int32_t ThunderTimer;
extern int32_t SpecialLayerOriginX, SpecialLayerOriginY;  // the special layer's anchor
// (LoadBackgroundsForCell and the codes: stage/background_layers.h)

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

// ---- backgrounds and ambience read by the effects -----------------------------
extern float BgParallax1, BgParallax2;  // divisors of the far and middle background layers (9, 4)
extern int32_t AmbientGroup;            // snow group of the background events; 0 none
extern int32_t BatGroup, GhostGroup, SparkGroup;  // 0 none; GhostGroup 9 fades the ghosts
extern uint8_t TorchPropsFlag;          // 1 once a background event placed its torches
extern float WaterBloodLevel;           // 0..1, how far stage 11's water has turned to blood

// ---- play-screen drawing and stage ambience ----------------------------------
extern uint8_t ShakeFlag;       // 1 = shake every frame until cleared
extern int32_t ShakeTimer;      // frames of timed shake
extern int32_t ShakeAmplitude;  // half-width in pixels; 0 means 2
// (DrawBackground: stage/background_draw.h; DrawGameScreen: stage/game_screen.h)
void UpdateStageAmbience();

// ---- other subsystems -------------------------------------------------------
// Character modes: the normal character always (CharacterMode itself is in
// frame/character_mode.h; the switch does nothing yet but remember the mode
// it was asked for, -1 before the first request).
extern int LastCharacterSwitchRequest;
// Boss asset sets: boss/boss_assets.h (nothing is loaded or freed yet).
// Stage visual effects: the overlay reset at start-up and at a stage start.
void ResetStageOverlays();
void ResetStageVisuals();
// Stage ambience: the falling particles.
int StopFallingParticles();
// Enemy library: removes every enemy but the given slot.
void DeleteOtherEnemies(int keptSlot);
// State that the stage-run resets put back, owned by the ready banner's
// drawing, the boss event, the visual effects and the voices.
extern int ReadySlideCounter;
extern uint8_t ReadyLongSlide;
// (the ready banner's picture: stage/game_screen.h; the wave event lock:
// stage/background_layers.h)
extern uint8_t ScreenFlashRequest;
extern int VoiceHoldSlot;
extern uint32_t VoiceHoldStartMs, VoiceHoldLengthMs;  // the hurt voice's hold (millisecond clock)
extern uint8_t BossHurtVoiceUsed;  // 1 once a boss's hurt voice played
extern int SoundDezevCry;          // the ice boss's pinch cry (its asset set)
extern uint8_t BossDefeatedFlag[8];

// ---- stage overlays, visual effects and ambience used by the play screen ----
// Globals of the overlay, visual-effect and ambience code that the drawing
// reads or the boss pinch sets, with their reset values.
struct CoverGridCell {
  uint8_t Open;
  int Age;
  int Frame;
};
enum : int { CoverGridCells = 216 };
extern uint8_t CoverGridOn;
extern int CoverGridTimer;
extern CoverGridCell CoverGrid[CoverGridCells];
extern uint8_t IceFloorOn, RedFogOverlayOn, FogOverlayOn, BackgroundStretchOn;
extern uint8_t ShaftScrollOn;
extern float ShaftScrollOffset, ShaftScrollSpeed;
extern int ElevatorState;
extern uint8_t TunnelOn;
extern int CurtainGap;
extern uint8_t FallingParticlesOn, BossParticlesOn;
extern uint8_t FinalBackdropFlag, FinalBackdropSwap;
extern int FinalBackdropState;
extern float FinalBackdropZoom;
extern float FadeOverlayAlpha;
extern int AmbientLoopSound;  // the ambient loop sound's handle variable
// Stage overlays of a pass (-1, 0, 1, 2, 3): nothing drawn yet.
void DrawStageOverlays(int pass);
// The player's small effects and the falling particles: nothing drawn yet.
void DrawPlayerSmallEffects();
void DrawFallingParticles();
// The pinch voice of a boss type (choice 0..2) in its asset set: none yet.
int *PinchVoiceVariable(int typeId, int choice);
