// The game's random numbers: GetRandom draws from the kit's generator.
#pragma once
#include <cstdint>

extern uint32_t RandomDrawCount;  // GetRandom draws so far (for traces)

int GetRandom(int n);             // 0..n-1
