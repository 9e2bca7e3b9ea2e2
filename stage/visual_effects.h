// Small pieces of the play screen with their own state: the ring of five
// lights, the particle test across a screen scroll, the player's slide
// dust, sweat drops and breath bubble, the spiral cover grid, the falling
// particles, and the two resets of the stage's visual state.
#pragma once
#include <cstdint>

struct SmallEffect {
  int X, Y;      // world pixels, top-left
  int Facing;
  int Frame;
  int Counter;   // updates since the start
  int Idle;      // 1 idle (neither updated nor drawn)
  float Alpha;   // the dust only
};
extern SmallEffect PlayerDust, PlayerPuff, PlayerBubble;

struct CoverGridCell {
  uint8_t Open;  // 1 open, 0 covered
  int Age;       // frames since it was covered
  int Frame;     // cell of the block picture
};
enum : int { CoverGridCells = 216, CoverGridColumns = 18, CoverGridRows = 12 };
extern uint8_t CoverGridOn;
extern int CoverGridTimer;
extern int CoverGridSteps;
extern CoverGridCell CoverGrid[CoverGridCells];

extern uint8_t FallingParticlesOn, BossParticlesOn;
extern int FallingParticleGraphic;

void DrawRingGimmick();
int IsParticleOnOtherScreen(int mode, int x, int y, int w, int h);
void DrawPlayerSmallEffects();
void UpdatePlayerSmallEffects();
void SpawnPlayerDust();
void SpawnPlayerPuff();
// The puff record started for someone else at (x, y) with that facing, only
// when it is idle (the knight of the opening steps back in it).
void StartPlayerPuffAt(int x, int y, int facing);
void SpawnPlayerBubbles();
void CoverSpiralCell(int k);
int StepCoverGrid(int t);
void StartFallingParticles();
int StopFallingParticles();
void ResetStageVisuals();
void ResetStageOverlays();
