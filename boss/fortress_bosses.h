// The fortress bosses' family: the wall boss and its parts are written in
// boss/fortress_wall.cpp, the lift boss and its parts in boss/fortress_lift.cpp;
// the glass and scythe bosses stand in.
#pragma once

extern double LiftBossFallSpeed;     // the current drop's speed v
extern double LiftBossStepDistance;  // distance covered in the current 32-pixel step

void UpdateLiftBoss(int slot);                                 // 11100
void UpdateFallingPillar(int slot, int shakeX, int shakeY);    // 11110
void UpdateCrawler(int slot);                                  // 11130

// The glass and scythe bosses with their parts (11200, 11220, 11400-11420,
// 21400-21499): stand-in in enemy/later_families.cpp.
int UpdateOtherFortressBosses(int slot, int typeId);
