// Taking, setting up and giving back enemy slots.
#pragma once

// The lowest free slot (FreeFlag 1) with the type at (x, y); the facing is a
// spawn code that ResetEnemy resolves. -1 when the table is full.
int SpawnEnemy(int parent, int type, int x, int y, int facingOrCode, int group);
// A spawn relative to the spawner (dx mirrored by its facing), with the
// spawner as parent and its facing as the spawn code. -1 when the table is
// full or the spawner is not a slot.
int SpawnChildEnemy(int slot, int type, int dx, int dy, int group);
// A hit box: left, right, top and bottom edge. In a set-up, relative to the
// slot's top-left corner as for a slot facing left.
struct EnemyBox {
  int Left, Right, Top, Bottom;
};

// What a behaviour block sets up on its slot's first frame. The defaults are
// what most blocks give: no picture (the slot is hidden), no box, one hit
// point, not carried, flying, no contact damage, every shot passing through
// the main box (reaction preset 1), no drop, pose 0, frame 0, start state 1,
// not solid, no damage flash, no second box and no preset for it (-1).
struct EnemySetup {
  int *FrameGraphic = nullptr;
  int Width = 0;
  int Height = 0;
  EnemyBox Box = {0, 0, 0, 0};
  int HitPoints = 1;
  int Carried = 0;
  int Flying = 1;
  int AttackPower = 0;
  int ReactionPresetA = 1;
  int DropPercent = 0;
  int Pose = 0;
  int Frame = 0;
  int NextState = 1;
  int SolidBlock = 0;
  int DrawFlashSheet = 0;
  int *FlashGraphic = nullptr;
  EnemyBox Box2 = {0, 0, 0, 0};
  int ReactionPresetB = -1;
};
// The first-frame set-up of a behaviour block.
void SetupEnemy(int slot, const EnemySetup &setup);
void SetEnemyState(int slot, int state);
void FreeEnemy(int slot);
void DeleteEnemy(int slot);
void MarkEnemyForRemoval(int slot);
// Deletes the slot when a stage event passes its frames 1 and 49 and the
// slot does not act in freezes. 1 when it deleted the slot.
int RemoveInEventPhase(int slot);
