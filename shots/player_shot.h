// The player-shot table's machinery: taking and resetting slots, the
// per-frame update of every live player shot (removal rules, behaviour,
// gravity, water, pixel-stepped map collision), and the small operations
// with which the weapon behaviours place, aim, test and decorate shots.
#pragma once
#include "shots/shot_slot.h"

// ---- table ----------------------------------------------------------------
// The first free slot (FreeFlag 1), filled and reset; -1 when none is free.
int CreatePlayerShot(int owner, int kind, int x, int y, int facing, int group);
void ResetPlayerShot(int slot);
// One frame of a live shot; a and b are passed on to the behaviour. Always 0.
int UpdatePlayerShot(int slot, int kind, int a, int b);
// One update pass over every live shot with EventCounter held at 1000.
void UpdatePlayerShotsClearing();

// ---- placement and motion ---------------------------------------------------
// SpeedX := Vx signed by Direction; the fields of the record (ShotInit);
// Centred 1 moves the spawn point to the centre; then the precise
// position, the quiet water test and Hidden 0.
void InitPlayerShot(int slot, const ShotInit &init);
// InitPlayerShot's record with the shot's facing, and a place at the player
// in place of the centring: Placement 0 and 1 put the shot at the player, Dx
// from the player cell's front edge (mirrored with Facing) and Dy from its
// top (from its bottom when the player is upside down), and Placement 1 then
// centres it; Placement 2 keeps the shot's position.
struct PlayerShotAtPlayerInit {
  int Placement = 1;
  int Facing = 0;
  int Dx = 0, Dy = 0;
  double Vx = 0, Vy = 0;
  int Width = 0, Height = 0;
  ShotHitBox Box = {};
  int Damage = 0;
  int *SpriteTable = nullptr;  // null: not drawn
  int MapCollision = 0;
  int NoGravity = 1;
};
// Direction := Facing, then InitPlayerShot's steps without centring, then the place.
void InitPlayerShotAtPlayer(int slot, const PlayerShotAtPlayerInit &init);
void PlacePlayerShotAtPlayer(int slot, int centred, int dx, int dy);
void PlacePlayerShotAtViewOrigin(int slot);
int SpawnChildShot(int parent, int kind, int dx, int dy, int group);
int SpawnPolarChildShot(int parent, int kind, int dx, int dy, float angle, float radius, int group);
void SetPlayerShotSpeedX(int slot, double speed);
void SetPlayerShotSpeedY(int slot, double speed);
void AimPlayerShotAt(int slot, double speed, int x, int y);
void AimPlayerShotAtEnemy(int slot, double speed, int enemySlot, int dx, int dy);
void SyncPlayerShotPreciseX(int slot);
void SyncPlayerShotPreciseY(int slot);
void SyncPlayerShotPrecise(int slot);
void SetPlayerShotPhase(int slot, int phase);
void SetPlayerShotCell(int slot, int row, int column);
void SetPlayerShotPingPongFrame(int slot, int n, int delay);
void SetPlayerShotBlend(int slot, int drawKind, int blend, float alpha);
void SetPlayerShotRotatedDraw(int slot, int drawKind, int blend, float alpha, float angle);
void SetPlayerShotStretchedDraw(int slot, int drawKind, int blend, float alpha, int cellWidth, int cellHeight);
void BlinkPlayerShot(int slot, int t, int period, int on);
void SpawnEffectAtPlayerShot(int slot, int effectKind, int count);

// ---- tests ------------------------------------------------------------------
int TestPlayerShotsOverlap(int a, int b);               // b, or -1
int TestPlayerShotHitsEnemyShot(int slot, int enemyShot);  // enemyShot, or -1
int TestPlayerShotHitsEnemy(int slot, int enemySlot);   // 1 or 0
int TestPlayerShotTouchesPlayer(int slot);
int TestPointInPlayerShot(int slot, int x, int y);
int IsOtherPlayerShotOfKind(int self, int kind);
int IsPlayerShotOffScreen(int slot);
// 1 when an enemy was chosen (its slot is then in the shot's Owner).
int FindNearestTarget(int slot);

// ---- water ------------------------------------------------------------------
void CheckPlayerShotWater(int slot, int silent);
void SpawnPlayerShotSplash(int slot, double vy, int entering, int silent);
