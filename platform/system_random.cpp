// The two random generators that replays depend on: the kit's MT19937 with
// the 1998 seeding rule, and the runtime library's linear congruential rand.
#include "platform/system.h"

static const int kStateSize = 624;
static const int kShift = 397;
static const uint32_t kMatrixA = 0x9908B0DFu;
static const uint32_t kUpperMask = 0x80000000u;
static const uint32_t kLowerMask = 0x7FFFFFFFu;

static uint32_t MtState[kStateSize];
static int MtIndex = kStateSize + 1;  // not seeded yet: the first draw seeds with 4357

static uint32_t RuntimeState = 1;

static void TwistState() {
  for (int i = 0; i < kStateSize; i++) {
    uint32_t y = (MtState[i] & kUpperMask) | (MtState[(i + 1) % kStateSize] & kLowerMask);
    uint32_t next = MtState[(i + kShift) % kStateSize] ^ (y >> 1);
    if (y & 1) next ^= kMatrixA;
    MtState[i] = next;
  }
  MtIndex = 0;
}

static uint32_t NextMtOutput() {
  if (MtIndex > kStateSize) SeedRandom(4357);
  if (MtIndex == kStateSize) TwistState();
  uint32_t y = MtState[MtIndex++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

// Each state word takes the high half of s and the high half of the next s;
// s steps by 69069 * s + 1 twice per word.
void SeedRandom(uint32_t seed) {
  uint32_t s = seed;
  for (int i = 0; i < kStateSize; i++) {
    uint32_t word = s & 0xFFFF0000u;
    s = 69069u * s + 1u;
    word |= (s & 0xFFFF0000u) >> 16;
    s = 69069u * s + 1u;
    MtState[i] = word;
  }
  MtIndex = kStateSize;
}

// 0..max from the high 32 bits of output * (max + 1); always one draw.
int DrawRandomInt(int max) {
  uint64_t output = NextMtOutput();
  if (max < 0) return 0;
  uint64_t range = (uint64_t)max + 1u;
  return (int)((output * range) >> 32);
}

void RuntimeSrand(uint32_t seed) { RuntimeState = seed; }

uint32_t RuntimeRandDrawCount = 0;

int RuntimeRand() {
  RuntimeRandDrawCount += 1;
  RuntimeState = RuntimeState * 214013u + 2531011u;
  return (int)((RuntimeState >> 16) & 0x7FFFu);
}
