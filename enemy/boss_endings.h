// The defeat endings of the bosses: one frame of a beaten boss's ending,
// run by the common enemy update while the boss is dead (HitPoints <= 0,
// DeathMode 0) in GamePhase 98 or 99.
#pragma once

void RunBossEnding(int slot);
