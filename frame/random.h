// The game's random numbers: GetRandom draws from the kit's generator.
#pragma once
#include <cstdint>

extern uint32_t RandomDrawCount;  // GetRandom draws so far (for traces)
// The n of each of the last RandomBoundLogSize draws, at [draw number %
// RandomBoundLogSize] (for traces that tell whose draws a frame made).
enum : int { RandomBoundLogSize = 64 };
extern int RandomBoundLog[RandomBoundLogSize];

int GetRandom(int n);             // 0..n-1
