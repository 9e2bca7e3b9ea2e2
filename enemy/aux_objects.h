// The scene pieces of the auxiliary-object family: the winged mount with its
// overlay, rider, collapsing blocks and edge shooters; the countdown and its
// closing blocks; the robot a boss enters on. Each returns 0, or -1 when
// the slot removed itself.
#pragma once

int UpdateWingedMount(int slot);     // 2000
int UpdateMountOverlay(int slot);    // 2001
int UpdateMountRider(int slot);      // 2010
int UpdateCollapsingBlock(int slot); // 2020
int UpdateEdgeShooter(int slot);     // 2050, 2060
int UpdateCountdown(int slot);       // 6100
int UpdateClosingBlock(int slot);    // 6110
int UpdateEntranceRobot(int slot);   // 6200

// Frames during which the winged mount's first picture has shown (cleared
// when a mount is set up); the stage ambience and a final boss count with it too.
extern int SceneCounter;
