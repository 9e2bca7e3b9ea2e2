// The ice boss (11300), its bats (11310-11319) and the frozen defeat scene
// with its two visitors (11390, 11391). The family function UpdateIceBoss is
// declared with the other families in enemy/enemy_dispatch.h.
#pragma once

extern int IceBossDeathFrames;  // frames since the player's life ran out in the ice fight

// The boss's blocks are counted like the other bosses': a block leaves the
// StateTimer alone and it is counted once after the block ran, unless the
// block changed the state or the timer or set this to hold the timer.
extern bool IceTimerHeld;

// Voice number n (1..20) of the boss's set; 20 is "dezev_21" once the
// defeat scene has reloaded it.
void PlayIceVoice(int slot, int n);
// Holds the timer for the frame while a talk is pending and TalkFlags[flag]
// is 0 (flag -1: any pending talk holds).
void HoldForTalkFlag(int flag);

// The defeat scene: the boss's states 13 to 16 and 300, and the visitors.
void RunIceDefeatScene(int slot);
void UpdateIceVisitor(int slot);    // 11390
void UpdateIceKeeper(int slot);     // 11391
bool IsIceDefeatSceneState(int state);
