// Player control: turns the buttons into the player's intentions on every
// stage frame of PlayState 0 (and after the own step of states 4, 11, 12).
// It sets speeds, modes and hit boxes; the stage frame moves the player
// against the map afterwards.
#pragma once

extern double CameraRecentreSpeed;  // speed of the horizontal camera glide

void RunPlayerControl();
