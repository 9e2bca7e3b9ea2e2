#include <gtest/gtest.h>
#include <cstdio>
#include "support/trace.h"
#include "stage/player.h"
#include "stage/stage_frame.h"

TEST(Smoke, Fall) {
  StageDescription s;
  for (int r = 0; r < 12; r++) s.Rows.push_back(std::string(40, '.'));
  for (int r = 12; r < 16; r++) s.Rows.push_back(std::string(40, '#'));
  s.ViewY = 32;
  int n = StartTraceStage(s);
  printf("start frames %d\n", n);
  printf("%s\n", FormatTraceFrame(CaptureTraceFrame()).c_str());
  for (auto &f : RunTraceHeld(0, 40)) printf("%s\n", FormatTraceFrame(f).c_str());
  StopTraceStage();
}
