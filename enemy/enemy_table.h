// Taking, setting up and giving back enemy slots.
#pragma once

// The lowest free slot (FreeFlag 1) with the type at (x, y); the facing is a
// spawn code that ResetEnemy resolves. -1 when the table is full.
int SpawnEnemy(int parent, int type, int x, int y, int facingOrCode, int group);
// A spawn relative to the spawner (dx mirrored by its facing), with the
// spawner as parent and its facing as the spawn code. -1 when the table is
// full or the spawner is not a slot.
int SpawnChildEnemy(int slot, int type, int dx, int dy, int group);
// The first-frame set-up of a behaviour block.
void SetupEnemy(int slot, int *frameGraphic, int width, int height, int boxLeft, int boxRight, int boxTop,
                int boxBottom, int hitPoints, int carried, int flying, int attackPower, int reactionPresetA,
                int dropPercent, int pose, int frame, int nextState, int solidBlock, int drawFlashSheet,
                int *flashGraphic, int box2Left, int box2Right, int box2Top, int box2Bottom, int reactionPresetB);
void SetEnemyState(int slot, int state);
void FreeEnemy(int slot);
void DeleteEnemy(int slot);
void MarkEnemyForRemoval(int slot);
// Deletes the slot when a stage event passes its frames 1 and 49 and the
// slot does not act in freezes. 1 when it deleted the slot.
int RemoveInEventPhase(int slot);
