// The scripted actors that play the cut-scenes: directors that move the view
// and the player, puppets that pose the player, and the props and figures
// they order about. They run as enemy slots through UpdateEventActors (the
// family function declared with the other families in enemy/enemy_dispatch.h).
#pragma once
#include <cstdint>

#include "enemy/enemy_table.h"

// The sky position of the map cut-scene (the vessel advances it).
extern int32_t BackgroundScroll;

// The shared rules of the actors (boss/event_actors.cpp).
// A scripted actor's set-up: picture, cell size, main box and start state.
// Defaults: no picture (hidden), no size, no box, state 1.
struct EventActorSetup {
  int *FrameGraphic = nullptr;
  int Width = 0;
  int Height = 0;
  EnemyBox Box = {0, 0, 0, 0};
  int NextState = 1;
};
// Sets up a scripted actor: flying, attack 0, all shots ignored, no second
// box, one hit point, no off-screen despawn.
void SetupEventActor(int slot, const EventActorSetup &actor);
// A child past its set-up whose state differs from the order enters it.
void FollowOrder(int slot, int order);
// The director of a child (its Parent), or -1 when that is not a slot.
int ActorParent(int slot);
// Holds the timer on frame n while a talk is pending and TalkFlags[flag] is 0
// (flag -1: while a talk is pending).
void HoldAt(int slot, int n, int flag);
bool IsTalkOver();
// The player's centre on screen.
double PlayerCentreOnScreen();

// The blocks, each returning what UpdateEventActors returns for its types.
int UpdateBridgeOpeningActors(int slot, int type, int shakeX, int shakeY);  // 16000-16051
int UpdateRoomOpeningActors(int slot, int type, int shakeX, int shakeY);    // 17000-17050
int UpdateMapCutsceneActors(int slot, int type);                             // 12060-12080
int UpdateCompanionPickup(int slot);                                         // 980

// Picture and voice variables of the opening that the actors switch or use:
// the chip strip and the far strip (loaded by the opening scene), and the
// dragon's voice.
extern int OpeningChipPicture, OpeningFarPicture;
extern int OpeningDragonVoice;

// Shared by the two openings (boss/opening_bridge_actors.cpp).
int UpdatePlayerPuppet(int slot, int type);  // 16010, 17010
void StepDirectorWarpOut(int slot);          // states 11 and 305 of a director
int ScreenToWorldX(double x);
int ScreenToWorldY(double y);
void PlaceActor(int slot, int x, int y);
void FadeOverlayIn(double step);             // the fade overlay lightens, not below 0
int RemoveActor(int slot);                   // flags the slot; -1
void PlayBurn(int shake);
