// The small operations every behaviour block is written with: tests against
// the player, other slots and the screen; facing, speeds and aiming; map
// probes; animation, pose and drawing settings; shots fired from a slot; and
// the item drop of a defeated slot. Every operation ignores a slot outside
// 0..199 (a test gives 0 or -1).
#pragma once

// ---- player and slot tests ---------------------------------------------------
int TestPlayerContact(int slot);
int TestPlayerContactMargin(int slot, int margin);
int TestPlayerContactMargins(int slot, int left, int right, int top, int bottom);
int TestPlayerInsideBox(int slot);
int IsPointInEnemyBox(int slot, int x, int y);
int IsFacingPlayer(int slot);
int IsLevelWithPlayer(int slot);
int GetPlayerDistanceX(int slot);
int TestEnemyOverlap(int slot, int other);  // other, or -1
int TestEnemyShotOverlap(int slot, int shot, int left, int right, int top, int bottom);  // shot, or -1
int IsEnemyBoxOnScreen(int slot);
int IsEnemyOffScreen(int slot);

// ---- facing, speed and position ---------------------------------------------
void FacePlayer(int slot);
void FlipEnemyFacing(int slot);
void SetEnemySpeedX(int slot, double speed);
void SetEnemySpeedY(int slot, double speed);
void StopEnemy(int slot);
int StopAtScreenEdge(int slot);
void SyncEnemyX(int slot);
void SyncEnemyY(int slot);
void SyncEnemyPos(int slot);
void CentreEnemyOnPosition(int slot);
void SetEnemyMoveFlags(int slot, int carried, int flying);
void SetEnemyOrientation(int slot);
void KnockBackPlayer(int slot, double distance);
int GetSpawnCellColumn(int slot);

// ---- aiming (angle, cosine and sine rounded to single precision) -------------
void AimAtPlayer(int slot, double speed, int dx, int dy);
void AimAtEnemy(int slot, int other, double speed);
void AimAtPoint(int slot, double speed, int x, int y, int keep);
void SetEnemyVelocityAngle(int slot, float angle, double speed);

// ---- map probes (box mirrored by facing) -------------------------------------
int IsClearAhead(int slot, double distance);
double GetFreeStepX(int slot);
int LimitClimbToLadder(int slot);

// ---- animation, pose and drawing ---------------------------------------------
void AnimateEnemyPingPong(int slot, int frames, int ticks, int base);
void AnimateEnemyLoop(int slot, int frames, int ticks, int base);
void AnimateEnemyReverse(int slot, int frames, int ticks, int base);
void SetEnemyPose(int slot, int pose, int frame);
void SetEnemyPoseOffset(int slot, int pose, int frame, int dx, int dy);
void SetEnemyEffectOffset(int slot, int x, int y);
void SetEnemyBlend(int slot, int drawMode, int blendMode, float param);
void SetEnemyBlendStretch(int slot, int drawMode, int blendMode, float param, int width, int height);
void SetEnemyTint(int slot, int on, float r, float g, float b);
void BlinkEnemy(int slot, int timer, int period, int onCount);

// ---- enemy shots (the new shot slot, or -1) ----------------------------------
int FireEnemyShot(int slot, int kind, int dx, int dy);
int FireEnemyShotDir(int slot, int kind, int dx, int dy, int facing);
int FireEnemyShotCircle(int slot, int kind, int dx, int dy, float angle, float radius);

// ---- the drop of a defeated slot ---------------------------------------------
void DropItem(int slot);
// The first free item slot that the map did not place becomes an item of
// `kind` at the slot's box centre: 1, or 0 while every such slot is taken.
int PlaceItemAtSlot(int slot, int kind);
