// The resets of a run: before every stage (ResetStageRun), at a new game
// (ResetNewGame), the weapons (ResetWeaponTable), every object table at a
// stage start and respawn (ResetObjectTables, which places the player with
// SetupPlayerRespawn), after a death (ResetForRespawn); and the two camera
// snaps to the chip grid.
#pragma once
#include <cstdint>

void ResetStageRun();
void ResetWeaponTable();
void ResetNewGame();
void ResetObjectTables();
void ResetForRespawn();
void SetupPlayerRespawn();
void AlignScrollX();
void AlignScrollY();

// The familiar led by a scripted actor: its anchor point and the signal that
// sends it back to the player.
extern int32_t FamiliarAnchorX, FamiliarAnchorY;
extern int32_t FamiliarLeave;
