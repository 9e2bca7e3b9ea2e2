// Globals of stage play that several subsystems share (background and
// ambience values, the voice hold, the play screen's overlays), with their
// reset values in stage_globals.cpp; and one include that brings in the
// stage-play parts the frame, enemy, shot and boss code call.
#pragma once
#include <cstdint>

#include "frame/character_mode.h"
#include "stage/background_draw.h"
#include "stage/background_layers.h"
#include "stage/game_screen.h"

// ---- stage-play parts reached through this header ----------------------------
#include "enemy/boss_endings.h"   // RunBossEnding
#include "enemy/boss_fight.h"     // IsBossPresent, DeleteOtherEnemies and the rest of the fight control
#include "stage/ambience.h"       // UpdateStageAmbience and the shake
#include "stage/boss_event.h"     // StepBossEvent, HandleGimmickCode, BossRushRoom
#include "stage/overlays.h"       // DrawStageOverlays
#include "stage/visual_effects.h" // small effects, cover grid, falling particles, the visual resets
#include "shots/player_shot.h"    // CreatePlayerShot, ResetPlayerShot, UpdatePlayerShot
#include "stage/item_update.h"    // UpdateItem
#include "stage/life_cycle.h"     // RunPlayStateStep and the door and ready globals



// ---- background layers -------------------------------------------------------
extern uint8_t ThunderOn;
extern int32_t ThunderTimer;
extern int32_t SpecialLayerOriginX, SpecialLayerOriginY;  // the special layer's anchor
// (LoadBackgroundsForCell and the codes: stage/background_layers.h)


// ---- play-screen drawing and stage ambience ----------------------------------
// (DrawBackground: stage/background_draw.h; DrawGameScreen: stage/game_screen.h)

// ---- voices, the ready banner and the camera ---------------------------------
// Boss asset sets: boss/boss_assets.h.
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
// 1: the ready state does not start the stage music, so a respawn keeps
// the boss's music (set by the warp and ice bosses' set-ups; cleared with
// the stage run).
extern uint8_t StageMusicHold;

// ---- stage overlays, visual effects and ambience used by the play screen ----
// Globals of the overlay, visual-effect and ambience code that the drawing
// reads or the boss pinch sets, with their reset values.
extern uint8_t IceFloorOn, RedFogOverlayOn, FogOverlayOn, BackgroundStretchOn;
extern uint8_t ShaftScrollOn;
extern int ElevatorState;
extern uint8_t TunnelOn;
extern int CurtainGap;
extern float FadeOverlayAlpha;

