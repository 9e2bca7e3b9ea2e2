// The blocks of the stage gimmicks' family, by topic: zones, the ladder and
// the simple blocks (gimmicks.cpp), platforms and appearing blocks
// (moving_platforms.cpp), lasers and emitters (lasers_emitters.cpp), the
// capsules (capsules.cpp). Each takes the slot and returns 0 (the weapon-11
// platform -1 when it removed itself at set-up).
#pragma once
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"

// A gimmick's set-up row: picture, cell size, main box, hit points, Carried,
// start state and whether it is a solid block. Defaults: no picture (hidden),
// one hit point, not carried, start state 1, not solid. Every gimmick is
// further set up flying, without contact damage, with every player shot
// passing through, no drop, no flash sheet and no second box.
struct GimmickSetup {
  int *FrameGraphic = nullptr;
  int Width = 0;
  int Height = 0;
  EnemyBox Box = {0, 0, 0, 0};
  int HitPoints = 1;
  int Carried = 0;
  int NextState = 1;
  int SolidBlock = 0;
};
void SetupGimmick(int slot, const GimmickSetup &row);

int UpdateSinkingPlatform(int slot);
int UpdateFallingBlock(int slot);
int UpdateWeapon11Platform(int slot);
int UpdateDigitPlatform(int slot);
int UpdateShuttlePlatform(int slot);
int UpdateWrappingPlatform(int slot);
int UpdateCrossingPlatform(int slot);
int UpdateCirclingPlatform(int slot);
int UpdateTimedBlock(int slot);
int UpdateLaserHead(int slot, int horizontal);
int UpdateEmitter(int slot);
int UpdateCapsule(int slot);
int UpdateClearCapsule(int slot);
// The two weapon platforms (wing 3900, board 3910) come with the weapons.
int UpdateWeaponPlatform(int slot, int typeId);
