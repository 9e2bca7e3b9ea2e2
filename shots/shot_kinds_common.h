// Helpers shared by the files of the common shot kinds.
#pragma once

// The enemy slot that owns a shot, or null when the index lies outside the
// enemy table (an owner that is gone).
struct EnemySlot;
EnemySlot *ShotOwner(int shot);
// Y + BoxTop + (BoxBottom - BoxTop) / 2.
int ShotBoxCentreY(int shot);

// Bombs (21, 22, 24), flame jet (23) and circling shields (34-39): the
// phase work and every-frame rules after the set-up. -1 when the shot ended.
int RunRollingBomb(int shot);
int RunLobbedBomb(int shot);
int RunFlameJet(int shot, int setupFrame);
void RunCirclingShield(int shot, int setupFrame);
// The extra set-up of those kinds, after InitShot.
void SetUpLobbedBomb(int shot);
void SetUpFlameJet(int shot);
void SetUpCirclingShield(int shot);
