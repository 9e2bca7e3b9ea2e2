// The stage clear (PlayState 4) and the two kinds of door (PlayState 11 and
// 12): steps of the life cycle that the player control follows in the same
// frame, steering the player by writing the frame's buttons.
#pragma once

void RunStageClear();
void RunHorizontalDoorStep();
void RunVerticalDoorStep();
