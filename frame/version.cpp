#include "frame/version.h"

int MakeVersionCode(int major, int minor, char letter) {
  return major * 10000 + minor * 100 + (letter - 'a');
}

// Set before the entry point runs.
int VersionCode = MakeVersionCode(1, 5, 'c');
