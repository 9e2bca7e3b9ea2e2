// Helpers for the menu-scene tests: fixture pictures, held keys per pass and
// the scene picture registry.
#pragma once
#include <string>
#include <vector>

#include "frame/main_loop.h"
#include "frame/registry.h"
#include "platform/system.h"
#include "support/headless.h"
#include "tools/bmp_writer.h"

inline void WriteSolidPicture(const std::string &path, int width, int height, uint32_t colour) {
  WriteBmpFile(path, MakePicture(width, height, colour));
}

// count passes with exactly these keys held.
inline void RunHeld(const std::vector<int> &keys, int count = 1) {
  SetHeldKeys(keys);
  RunPasses(count);
}

// The path a scene-scoped picture variable was loaded from ("" when it is
// not registered).
inline std::string ScenePicturePath(const int *variable) {
  for (int i = 0; i < RegistrySize; i++) {
    if (GraphicRegistry[i][SceneScope].Variable == variable) return GraphicRegistry[i][SceneScope].Path;
  }
  return "";
}

// Float sums as the scenes make them, a plain decimal step added in double
// and the sum kept as a float: the number of additions of step to start
// until the value passes limit.
inline int StepsUntilAbove(float start, double step, float limit) {
  int n = 0;
  for (float v = start; !(v > limit); v = (float)(v + step)) n++;
  return n;
}
