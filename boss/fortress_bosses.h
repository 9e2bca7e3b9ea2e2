// The fortress bosses' family: the wall boss and its parts are written in
// boss/fortress_wall.cpp; the lift, glass and scythe bosses stand in.
#pragma once

// The lift, glass and scythe bosses with their parts (11100, 11110, 11130,
// 11200, 11220, 11400-11420, 21400-21499): stand-in in enemy/later_families.cpp.
int UpdateOtherFortressBosses(int slot, int typeId);
