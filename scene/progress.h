// The run's progress word: owned weapons and story flags, stored in
// passwords and in every replay stage block.
#pragma once
#include <cstdint>

extern uint8_t OpeningStageFlag;  // the run starts with the opening stage
extern uint8_t CastleFlag;        // the castle stages are open

// Owned weapons 1 to 11 in bits 0 to 10, StoryMode 0x800, OpeningStageFlag
// 0x1000, CastleFlag 0x2000.
int PackProgressFlags();
void UnpackProgressFlags(int progress);
