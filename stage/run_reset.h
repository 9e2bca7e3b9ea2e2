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

// The companion pickup: the point its familiar hovers at (written by the
// pickup actor) and 1 once it was taken (the familiar then goes back to the
// player). Cleared with the stage run.
extern int32_t PickupTargetX, PickupTargetY;
extern int32_t PickupTaken;
