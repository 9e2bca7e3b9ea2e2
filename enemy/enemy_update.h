// The common per-frame update of an in-use enemy slot: boss holds, despawn,
// deaths, the type's behaviour, gravity and map movement, solid blocks,
// contact damage, player-shot hits and the end of life.
#pragma once
#include <cstdint>

#include "enemy/enemy_table.h"

struct EnemySlot;

// 0, or -1 when the slot was removed during the call.
int UpdateEnemySlot(int slot, int typeId, int shakeX, int shakeY);

// A slot's box mirrored by its facing and flipped by its orientation.
EnemyBox EffectiveMainBox(const EnemySlot &e);
EnemyBox EffectiveSecondBox(const EnemySlot &e, int flip);

// The player-shot hits of one frame (run by the update).
void TakePlayerShotHits(int slot);
// The hit sound of an enemy slot (break, or the slash of the second character).
void PlayEnemyHitSound(int slot);
// Gravity, the water check and the move of one frame (free, or against the
// map in one-pixel steps for a Carried slot).
void MoveEnemy(int slot);
