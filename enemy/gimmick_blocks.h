// The blocks of the stage gimmicks' family, by topic: zones, the ladder and
// the simple blocks (gimmicks.cpp), platforms and appearing blocks
// (moving_platforms.cpp), lasers and emitters (lasers_emitters.cpp), the
// capsules (capsules.cpp). Each takes the slot and returns 0 (the weapon-11
// platform -1 when it removed itself at set-up).
#pragma once
#include "enemy/enemy_slot.h"

// The common set-up of a gimmick: 1 hit point (hp), flying, no attack, every
// player shot passing through, no drop, no flash sheet, no second box.
void SetupGimmick(int slot, int *picture, int width, int height, int left, int right, int top, int bottom,
                  int solid, int start, int hp = 1, int carried = 0);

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
