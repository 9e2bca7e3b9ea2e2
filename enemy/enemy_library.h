// The enemy library: the small operations that every enemy, boss and actor
// behaviour uses on its own slot.
#pragma once

// Frame = base + the looping frame of (frames, ticks per frame) over StateTimer.
void AnimateEnemyLoop(int slot, int frames, int ticks, int base);
// Pose and Frame.
void SetEnemyPose(int slot, int pose, int frame);
