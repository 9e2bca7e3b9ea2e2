// Player movement and collision: the primitives with which player control,
// the life cycle, enemies and gimmicks move, test, turn and hurt the player.
// They keep no state of their own; everything lives in the player record,
// the camera and the weapon table.
#pragma once
#include <cstdint>

// ---- box tests ----------------------------------------------------------
int TestPlayerOverlap(int left, int top, int right, int bottom);
int IsPlayerInsideRect(int left, int top, int right, int bottom);
int TestPlayerOnCellCentre(int column, int row);
int IsPlayerBoxOffScreen();
int ClassifyPlayerBox(int dl, int dr, int dt, int db);
int TestPlayerAheadFree(double dx);
int PlayerBoxHitsSolidEnemy(int x, int y);
void FacePlayerTowardsEnemy(int slot);

// ---- damage -------------------------------------------------------------
int DamagePlayer(int amount);  // damage applied, or -1 when refused
void DamagePlayerByChip();
void CheckStandingChip();
int ClearPlayerHurtState();    // always 0

// ---- pixel-stepping moves (1 moved, 0 not moved) -------------------------
int MovePlayerLeft(int k, int targetX);
int MovePlayerRight(int k, int targetX);
int MovePlayerUp(int k, int x, int targetY);    // towards the head
int MovePlayerDown(int k, int x, int targetY);  // towards the feet

// ---- shifts, pushes and vertical steps ----------------------------------
int ShiftPlayerX(double distance, double k);  // returns the new ShiftAccumX
int PushPlayerStep(int k, double distance, double probeOffset);  // 0 moved, 1 blocked
void PushPlayerHorizontally(double distance, int from, int to, int force);
void PushPlayerOnce(double distance, double probeOffset, int force);
int StepPlayerVerticallyOnce(double dy, double dx, int k);  // 0 blocked, -1 done
int StepPlayerVertically(double dy, double dx);             // -1 moved, 0 not
void StartWallCling(int dx);
int IsWallKickSurface(int code);

// ---- modes and effects --------------------------------------------------
int StartPlayerFall();  // always 1
void EndPlayerSlide();
void StopPlayerSlide();
void SetPlayerUpsideDown(uint8_t on, uint8_t silent);
void TogglePlayerUpsideDown();
void CheckPlayerWater();
void SpawnPlayerSplash(double speedY, int entering);
void ClampPlayerToMap();
// True when a view at this camera y starts below the map's last row, where
// the map clamp takes the camera back up a screen.
bool IsViewBelowTheMap(int cameraY);
// True when a view at this camera y starts above the map's top row, where the
// map clamp takes the camera back down a screen.
bool IsViewAboveTheMap(int cameraY);
void ApplyWeaponChange();
int FirePlayerWeaponShot(int kind);  // the new player-shot slot or -1
