// The fortress bosses' family: the wall boss and its parts are written in
// boss/fortress_wall.cpp, the lift boss and its parts in boss/fortress_lift.cpp,
// the glass boss in boss/glass_window.cpp, the scythe boss in boss/scythe_boss.cpp.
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

extern double ScytheSpin;       // the small form's spin (radians × 2 a frame)
extern int PlayerDeathFrames;   // frames since the player's life ran out in the scythe fight

void UpdateScytheBoss(int slot);        // 11200
int UpdateScytheCompanion(int slot);    // 11220; -1 when it removed itself
