// What a stage start gives back: a run or a replay block that begins with a
// stage must play the same whether it begins in a fresh program, after an
// hour of other play, or from a later block of a replay, since a replay
// stores only its start block (progress, energies, lives, tanks, seed).
#pragma once

// Puts back the values the program starts with: every slot of the enemy,
// player-shot, enemy-shot, hazard, effect and item tables (every field of
// every slot, not only those the slot resets write); the player record but
// for what a run carries from stage to stage (lives, tanks and the
// character's constants); the weapons' fixed values (limits, costs, charge
// frames; energies and ownership are the run's); and the module globals that
// the stage logic reads and that no reset of a stage sets. The run reset calls
// it first, so that every stage start passes through it before its own
// resets run.
void RestoreStartValues();
