// Behaviour dispatch: the ten families of per-type blocks, called in a fixed
// order, each running the block of the types it owns.
#pragma once

// Holds set-up slots during freezes, drops never-set-up slots beyond a
// scroll stop, then offers the slot to every family in order. 0, or -1 when
// the slot was removed (or dropped) this frame.
int RunEnemyBehaviour(int slot, int typeId, int shakeX, int shakeY);

// The families, in their dispatch order. Each runs the block of the slot's
// type when it owns that type, else returns 0.
int UpdateStageEnemies(int slot, int typeId, int shakeX, int shakeY);
int UpdateEventActors(int slot, int typeId, int shakeX, int shakeY);
int UpdateMidBosses(int slot, int typeId, int shakeX, int shakeY);
int UpdateStageBosses(int slot, int typeId, int shakeX, int shakeY);
int UpdateFortressBosses(int slot, int typeId, int shakeX, int shakeY);
int UpdateIceBoss(int slot, int typeId, int shakeX, int shakeY);
int UpdatePartsBoss(int slot, int typeId, int shakeX, int shakeY);
int UpdateFinalBosses(int slot, int typeId, int shakeX, int shakeY);
int UpdateStageGimmicks(int slot, int typeId, int shakeX, int shakeY);
int UpdateAuxObjects(int slot, int typeId, int shakeX, int shakeY);

// The type tests of the families.
bool IsStageEnemyType(int type);
bool IsEventActorType(int type);
bool IsMidBossType(int type);
bool IsStageBossType(int type);
bool IsFortressBossType(int type);
bool IsIceBossType(int type);
bool IsPartsBossType(int type);
bool IsFinalBossType(int type);
bool IsStageGimmickType(int type);
bool IsAuxObjectType(int type);

// The stage enemies past 290 (types 300 to 550, 3100, 3600, 5100, 5110).
int UpdateLaterStageEnemies(int slot, int typeId, int shakeX, int shakeY);
