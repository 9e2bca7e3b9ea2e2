/*
 * Draws 0..n-1 from the kit generator and logs each bound n in a ring.
 */
#include "frame/random.h"

#include "platform/system.h"

uint32_t RandomDrawCount = 0;
int RandomBoundLog[RandomBoundLogSize];

int GetRandom(int n) {
  RandomBoundLog[RandomDrawCount % RandomBoundLogSize] = n;
  RandomDrawCount += 1;
  return DrawRandomInt(n - 1);
}
