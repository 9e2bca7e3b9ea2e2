// The enemy-shot library that every shot behaviour is written with: the
// set-up operations of a shot's first phase, setters, aiming, overlap and
// screen tests, child shots, position histories and the water test. Every
// operation takes an index into EnemyShotTable first. Integer halves
// truncate toward zero.
#pragma once
#include "shots/shot_slot.h"

// ---- set-up ------------------------------------------------------------------
// SpeedX := Vx signed by Direction; box, damage, picture, map collision;
// InAir 1; size; NoGravity; Centred 1 moves the spawn point to the centre;
// then the precise position, the quiet water test and Hidden 0.
void InitShot(int shot, const ShotInit &init);
// The same with SpeedX := Vx as given.
void InitShotRaw(int shot, const ShotInit &init);

// InitShot's record with the shot's Direction, and a place at an enemy in
// place of the centring: Mode 0 and 1 put the shot at the enemy, Dx from
// the enemy cell's front edge (mirrored with Direction) and Dy from its top,
// and Mode 1 then centres it; Mode 2 keeps the shot's position.
struct ShotAtEnemyInit {
  int Mode = 1;
  int Direction = 0;
  int Dx = 0, Dy = 0;
  double Vx = 0, Vy = 0;
  int Width = 0, Height = 0;
  ShotHitBox Box = {};
  int Damage = 0;
  int *SpriteTable = nullptr;  // null: not drawn
  int MapCollision = 0;
  int NoGravity = 1;
};
// Direction given, then InitShot's steps without centring, then the place.
void InitShotAtEnemy(int shot, int enemy, const ShotAtEnemyInit &init);
void PlaceShotOnEnemy(int shot, int enemy, int centred, int dx, int dy);
void PlaceShotAtViewOrigin(int shot);

// ---- setters -----------------------------------------------------------------
void SetShotPhase(int shot, int phase);  // Phase, Timer 0
void RemoveShot(int shot);               // FreeFlag 2
void SetShotSpeed(int shot, double vx, double vy);
void SetShotSpeedXByDirection(int shot, double speed);
void SetShotSpeedByDirection(int shot, double vx, double vy);
void SetShotPose(int shot, int row, int frame);
void SetShotFrameLoop(int shot, int count, int delay, int base);
void SetShotFramePingPong(int shot, int count, int delay, int base);
void SetShotBlend(int shot, int drawKind, int blendMode, float alpha);
void SetShotBlendCell(int shot, int drawKind, int blendMode, float alpha, int cellWidth, int cellHeight);
void SetShotBlendAngle(int shot, int drawKind, int blendMode, float alpha, float angle);
void SetShotBlendCellAngle(int shot, int drawKind, int blendMode, float alpha, int cellWidth, int cellHeight,
                           float angle);
void SetShotBlink(int shot, int counter, int period, int below);  // Hidden := counter % period < below
void SyncShotPosX(int shot);
void SyncShotPosY(int shot);
void SyncShotPosition(int shot);
void SpawnEffectAtShot(int shot, int kind, int count);

// ---- aiming ------------------------------------------------------------------
// atan2, cos and sin rounded to float before the product with speed.
void AimShotAtPlayer(int shot, double speed);
void AimShotAtPoint(int shot, double speed, int x, int y, int mode);  // mode 2 stores the angle

// ---- tests -------------------------------------------------------------------
int TestShotOverlapsShot(int shot, int other);             // other, or -1
int TestShotOverlapsPlayerShot(int shot, int playerShot);  // playerShot, or -1
int TestShotHitsPlayer(int shot);                          // 1 or 0
int IsShotOffScreen(int shot);

// ---- child shots (the new slot, or -1) -----------------------------------------
int SpawnShotAhead(int shot, int kind, int dx, int dy, int group);
int SpawnShotBehind(int shot, int kind, int dx, int dy, int group);
int SpawnShotAt(int shot, int kind, int dx, int dy, int direction, int group);
int SpawnShotOnCircle(int shot, int kind, int dx, int dy, float angle, float radius, int group);

// ---- position histories (newest entry at 19) -------------------------------------
void ResetShotHistory(int shot);
void PushShotHistoryX(int shot, int value);
void PushShotHistoryY(int shot, int value);
int TakeShotHistoryX(int shot);
int TakeShotHistoryY(int shot);
void RecordShotHistoryFromEnemy(int shot, int enemy);
void FollowShotHistory(int shot);

// ---- water -------------------------------------------------------------------
// Gravity 0.65 is the shot's "in air" state, compared exactly.
void UpdateShotWater(int shot, int quiet);
void SpawnShotSplash(int shot, double speedY, int entering, int quiet);

// The cosine and sine of a float angle, rounded to float. Kept out of line
// with a volatile store so that the compiler cannot fuse the rounding away
// (it would merge a rounded sin and cos into one double-precision call).
float FloatCos(float angle);
float FloatSin(float angle);

// An index that can be read in the enemy table (0..199).
inline bool IsEnemyIndex(int slot) { return (unsigned)slot < 200u; }
