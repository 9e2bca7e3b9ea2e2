// The per-boss asset sets (pictures, sound effects, voices).
#pragma once

// load 1 loads the set that the type selects unless it is loaded; load 0
// frees it when it is loaded; any other value does nothing.
void LoadBossAssets(int type, int load);
