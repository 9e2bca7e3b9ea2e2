// The mirror boss of the second character (12600), its companion (12610)
// and the pick-up of its first defeat (12620).
#pragma once

// The companion's current speed.
extern double CompanionSpeed;

// The picture index of the boss's weapon 0..3 (0, 1, 3, 4).
int MirrorPictureOfWeapon(int weapon);

// The blocks of 12610 and 12620: 0, or -1 when the slot removed itself.
int UpdateMirrorCompanion(int slot);
int UpdateMirrorPickUp(int slot);
