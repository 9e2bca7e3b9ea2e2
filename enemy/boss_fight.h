// Boss fight control: which enemy slot is the current boss.
#pragma once

// 1 when BossSlotIndex names a slot (0..199), else 0 (-1 is no boss).
int IsBossPresent();
