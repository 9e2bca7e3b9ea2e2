// A second copy of the kit's generator, written from its rules rather than
// taken from the platform: the standard MT19937 loaded with the state that
// the 1998 seeding rule builds (high half of s, s = 69069 s + 1, low half
// from the new s, s = 69069 s + 1). Tests use it to check the platform's
// generator and to know a roll before the game makes it.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>

inline std::mt19937 ReferenceEngine(uint32_t seed) {
  std::ostringstream state;
  uint32_t s = seed;
  for (int i = 0; i < 624; i++) {
    uint32_t word = s & 0xFFFF0000u;
    s = 69069u * s + 1u;
    word |= (s & 0xFFFF0000u) >> 16;
    s = 69069u * s + 1u;
    state << word << ' ';
  }
  state << 624;
  std::mt19937 engine;
  std::istringstream in(state.str());
  in >> engine;
  return engine;
}

// GetRandom(n) by the product rule: the high 32 bits of output x n.
inline int ReferenceRandom(std::mt19937 &engine, int n) {
  return (int)(((uint64_t)engine() * (uint64_t)n) >> 32);
}
