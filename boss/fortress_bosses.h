// The fortress bosses' family: the wall boss and its parts are written in
// boss/fortress_wall.cpp, the lift boss and its parts in boss/fortress_lift.cpp,
// the glass boss in boss/glass_window.cpp; the scythe boss stands in.
#pragma once

extern double LiftBossFallSpeed;     // the current drop's speed v
extern double LiftBossStepDistance;  // distance covered in the current 32-pixel step

void UpdateLiftBoss(int slot);                                 // 11100
void UpdateFallingPillar(int slot, int shakeX, int shakeY);    // 11110
void UpdateCrawler(int slot);                                  // 11130
// The glass boss's controller, cores, overlay and pieces (11400-11420,
// 21400-21499); -1 when a piece removed itself.
int UpdateGlassBoss(int slot, int type);
// The window's piece layout (pixels of the window picture = the view).
int GlassPieceLeft(int column);
int GlassPieceTop(int row, int column);
int GlassPieceWidth(int column);
int GlassPieceHeight(int row, int column);
int GlassCorePiece(int core, int i);  // the code n of core 11410 + core's i-th piece

// The scythe boss and its light part (11200, 11220): stand-in in enemy/later_families.cpp.
int UpdateOtherFortressBosses(int slot, int typeId);
