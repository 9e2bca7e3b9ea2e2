// The rideable platforms of weapons 9 and 10: the wing platform (type 3900)
// rises slowly for a limited time, the board platform (type 3910) waits,
// then flies off sideways burning weapon 10's energy. Stage gimmicks; each
// returns 0.
#pragma once

int UpdateWeaponPlatform3900(int slot);
int UpdateWeaponPlatform3910(int slot);
