// What the ending scenes share (scene/ending_scenes.cpp,
// scene/ending_roll_scene.cpp).
#pragma once

// The update block of the scripted scenes: every enemy in use of group 5,
// then 4, then 3, then the effects; with sweep the slots flagged for
// removal are freed. Runs 16 times while CANCEL is not Up, else once.
void RunEndingUpdateBlocks(bool sweep);
// A message pump in the middle of a long loading: a quit request ends the
// program at once, silently.
void PumpEndingLoad();
