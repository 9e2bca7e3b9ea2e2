// Stand-ins for the parts of the game that are not written yet, all in one
// place: the player's life-cycle states, enemies, player and enemy shots,
// hazards, items, effects, backgrounds, bosses and their events, the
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

// ---- player life cycle ------------------------------------------------------
extern int32_t PlayStateTimer;  // frames in the ready or intro state
extern int32_t DoorCounter;     // frames of a door sequence; 0 = no door
// One frame of the life-cycle state `state` (1, 2, 3, 4, 5, 7..13).
void RunPlayStateStep(int32_t state);

// ---- bosses, boss event and gimmick codes ------------------------------------
extern uint8_t IntroTalkFlag;   // 1 = this stage's boss talk has not been played yet
extern uint8_t BossRushRoom;    // 1 in the boss-rush room
int IsBossPresent();
void StepBossEvent(int hold);
void HandleGimmickCode(int code, int layer, int column, int row);

// ---- enemies -----------------------------------------------------------------
int UpdateEnemySlot(int slot, int typeId, int shakeX, int shakeY);
int HitsSolidEnemy(int x, int y, int left, int right, int top, int bottom);

// ---- player shots ------------------------------------------------------------
int UpdatePlayerShot(int slot, int kind, int unused1, int unused2);
void ResetPlayerShot(int slot);
int CreatePlayerShot(int owner, int kind, int x, int y, int facing, int updateGroup);

// ---- enemy shots, hazards, effects, items ------------------------------------
int UpdateShot(int slot, int kind, int shakeX, int shakeY);
void UpdateHazard(int slot, int kind);
void UpdateEffects();
void UpdateItem(int slot, int kind);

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

// ---- effect spawn patterns, enemy shots, entity drawers (used by the boss intro)
// The hit flash at an enemy's box centre (effect kind 7; nothing is drawn or
// moved yet, since the effect behaviours are not written).
void SpawnEnemyCentreEffect(int enemy);
// The slash-arc points around an enemy or a shot: places nothing yet.
void SpawnEffectArc(int who, int step, int pattern, int kind, int direction);
// An enemy shot fired from an enemy's sprite (the offset mirrored by its
// facing): takes the first free enemy-shot slot with the kind, position,
// direction and owner, as the shot table's spawn does; no behaviour runs yet.
int FireEnemyShot(int slot, int kind, int dx, int dy);
// The enemy, enemy-shot and effect drawers of the play screen: draw nothing yet.
void DrawEnemyLayers(int front);
void DrawEnemyShot(int index);
void DrawEffectsOnLayer(int key);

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
// Backgrounds: a background code; (-1, 0, 0) resets the layers.
int DecodeBackgroundCode(int code, int type, int layer);
// Enemy library: removes every enemy but the given slot.
void DeleteOtherEnemies(int keptSlot);
// State that the stage-run resets put back, owned by the life cycle's doors
// and ready banner, the boss event, the visual effects and the voices.
extern int32_t DoorStep;
extern int32_t DropReachedAir;
extern uint8_t ReadyPictureShown;
extern uint8_t ShutterActive, ShutterDone;
extern int ReadySlideCounter;
extern uint8_t ReadyLongSlide;
extern uint8_t ScreenFlashRequest;
extern int VoiceHoldSlot;
extern uint8_t BossDefeatedFlag[8];
// Play-screen drawers used by the weapon get: the full-screen layer of a key,
// the top layers and the player sprite (nothing is drawn yet).
void DrawFullScreenLayer(int key, int dx, int dy);
void DrawTopLayers();
void DrawPlayer(int dx, int dy);
