#include "frame/version.h"

int MakeVersionCode(int major, int minor, char letter) {
  int letterIndex = (letter >= 'a' && letter <= 'z') ? letter - 'a' : 0;
  return (major * 100 + minor) * 100 + letterIndex;
}

// Set before the entry point runs.
int VersionCode = MakeVersionCode(1, 5, 'c');
