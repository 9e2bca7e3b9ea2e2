// The per-frame update of one enemy shot, its behaviour dispatch, the bulk
// removal of shots and hazards, and the behaviour functions of the shot kinds.
#pragma once

// One frame of one live shot: event and off-screen removal, the world-stop
// hold, the behaviour, gravity, water, movement, the timer, the player hit,
// the cancelling by player shots and the damage. Always 0.
int UpdateShot(int shot, int kind, int offsetX, int offsetY);
// The four behaviour functions in order; -1 when one removed the shot. A
// shot in its set-up frame whose kind none of them owns is flagged and
// returns -1, so that it cannot hold a slot for ever.
int RunShotBehaviour(int shot, int kind, int offsetX, int offsetY);
// Flags every live enemy shot without KeepOnClear (all 0 spares Protected
// shots) and frees every live hazard at once.
void ClearShots(int all);

// Behaviour functions; each acts only on its own kinds and returns -1 when it
// removed the shot this frame. When owned is given, each sets it to true for
// a kind of its own, so that the dispatch can tell a kind that none owns.
int UpdateCommonShots(int shot, int kind, int offsetX, int offsetY, bool *owned = nullptr);  // 0-28, 30-39, 100-103
int UpdateBossShotsA(int shot, int kind, int offsetX, int offsetY, bool *owned = nullptr);   // stage bosses'
int UpdateBossShotsB(int shot, int kind, int offsetX, int offsetY, bool *owned = nullptr);   // fortress, final
int UpdateAttachedShots(int shot, int kind, int offsetX, int offsetY, bool *owned = nullptr);  // 130-132, 1099
