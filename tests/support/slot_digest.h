// Digests of the game's whole state for replay comparisons: every slot of
// every slot table (its index and every field), the player record, and the
// camera. Padding bytes are left out, and a pointer field counts by where it
// points within the program's own data, so that two processes of the same
// program give the same digest for the same state.
#pragma once
#include <cstdint>

struct StateDigest {
  uint64_t Player;
  uint64_t Camera;
  uint64_t Enemies, PlayerShots, EnemyShots, Hazards, Effects, Items;
};
bool operator==(const StateDigest &a, const StateDigest &b);

StateDigest DigestGameState();
