#include "frame/random.h"

#include "platform/system.h"

uint32_t RandomDrawCount = 0;

int GetRandom(int n) {
  RandomDrawCount += 1;
  return DrawRandomInt(n - 1);
}
