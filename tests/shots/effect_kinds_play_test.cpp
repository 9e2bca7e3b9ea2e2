// Effect kinds in a running stage: each is spawned between two frames of the
// main loop and read after its first frames. The expected slot is worked
// from the kind's table row with the numbers the generator gives in the
// row's order: a model draws them from the same seed first, the generator is
// seeded again, and the frame must take exactly as many draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/random.h"
#include "platform/system.h"
#include "shots/effect.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_globals.h"
#include "support/trace.h"

namespace {

class EffectKindsPlayTest : public ::testing::Test {
 protected:
  void TearDown() override { StopTraceStage(); }
};

// What the model expects after the frames.
struct Expected {
  int Draws = 0;  // in the first frame
  int X = 0, Y = 0, Width = 0, Height = 0;
  double SpeedX = 0, SpeedY = 0;
  float Alpha = 1.0f;
  float Angle = 0;
  int Hidden = 0;
  int Frame = 0, Row = 0;
  bool Placed = true;  // position, look and blink worked out too
};

int Draw(Expected &e, int n) {
  e.Draws++;
  return GetRandom(n);
}

// The spawn point of every row.
const int SX = 300, SY = 200;

// 15 feet dust: size rnd(8) + 8, x += rnd(50) - 25, y += rnd(10) - 5,
// centred; speed x rnd(30) / 10, negated on rnd(2) 0; speed y
// -(rnd(50) + 50) / 10; gravity on. One frame: no fade (rising), gravity
// 0.65 before the move.
Expected FeetDust(int, int) {
  Expected e;
  int size = Draw(e, 8) + 8;
  double x = SX + Draw(e, 50) - 25 - size / 2;
  double y = SY + Draw(e, 10) - 5 - size / 2;
  double vx = Draw(e, 30) / 10.0;
  if (Draw(e, 2) == 0) vx = -vx;
  double vy = -(Draw(e, 50) + 50) / 10.0 + 0.65;
  e.Width = e.Height = size;
  e.SpeedX = vx;
  e.SpeedY = vy;
  e.X = (int)(x + vx);
  e.Y = (int)(y + vy);
  return e;
}

// 17 and 18 enemy fragments, piece 7 of 17 (32 x 16, row 2) and piece 6 of
// 18 (32 x 48, column 2): x and y += rnd(50) - 25, centred; speed x
// rnd(45) / 10 signed by rnd(2); speed y -(rnd(75) + 50) / 10 (17) or
// -(rnd(50) + 75) / 10 (18). Two frames: the second blinks (Timer 0: hidden
// at draw interval 1) and does not fade (still rising).
Expected Fragment(int kind, int piece) {
  Expected e;
  double x = SX + Draw(e, 50) - 25;
  double y = SY + Draw(e, 50) - 25;
  e.Width = 32;
  e.Height = kind == 17 ? 16 : 48;
  if (kind == 17) e.Row = piece - 5;
  else e.Frame = 2;
  x -= e.Width / 2;
  y -= e.Height / 2;
  double vx = Draw(e, 45) / 10.0;
  if (Draw(e, 2) == 0) vx = -vx;
  double vy = kind == 18 ? -(Draw(e, 50) + 75) / 10.0 : -(Draw(e, 75) + 50) / 10.0;
  vy += 0.65;
  x += vx;
  y += vy;
  vy += 0.65;
  x += vx;
  y += vy;
  e.SpeedX = vx;
  e.SpeedY = vy;
  e.X = (int)x;
  e.Y = (int)y;
  e.Hidden = 1;
  return e;
}

// 22 emerald burst, Param 1: x += 2 - 4, 12 x 12 centred; angle rnd(360)
// deg, v rnd(25) / 10. Second frame: shrink 1 (Timer 0), v - 0.04, speeds
// cos and sin of the angle times v plus 0.25, fade 0.03.
Expected Emerald(int, int) {
  Expected e;
  float angle = Draw(e, 360) * 0.017453292f;
  double v = Draw(e, 25) / 10.0;
  float aux = (float)v;
  double x = SX - 2 - 6, y = SY - 6;
  x += (float)std::cos((double)angle) * v;
  y += (float)std::sin((double)angle) * v;
  aux -= 0.04;
  if (aux < 0) aux = 0;
  e.SpeedX = (float)std::cos((double)angle) * aux + 0.25;
  e.SpeedY = (float)std::sin((double)angle) * aux + 0.25;
  x += e.SpeedX;
  y += e.SpeedY;
  e.X = (int)x;
  e.Y = (int)y;
  e.Width = e.Height = 11;
  e.Alpha = 1.0f - 0.03f;
  e.Angle = angle;
  return e;
}

// 29 feather, Param 1 (weapon 9's wing): size rnd(8) + 16; x += rnd(16) -
// 8, y -= 8, centred; speed y 0.5, speed x +-0.01 (rnd(2)). Every frame the
// speed x moves 0.01 further from 0; from the second frame it spins
// 0.024543693 (Param 1: forward) and fades 0.02. Ten frames.
Expected Feather(int, int) {
  Expected e;
  int size = Draw(e, 8) + 16;
  double x = SX + Draw(e, 16) - 8 - size / 2;
  double y = SY - 8 - size / 2;
  double vx = Draw(e, 2) == 0 ? 0.01 : -0.01;
  float angle = 0, alpha = 1.0f;
  for (int frame = 1; frame <= 10; frame++) {
    if (frame > 1) {
      angle += 0.024543693f;
      alpha -= 0.02;
    }
    vx += vx < 0 ? -0.01 : 0.01;
    x += vx;
    y += 0.5;
  }
  e.Width = e.Height = size;
  e.SpeedX = vx;
  e.SpeedY = 0.5;
  e.X = (int)x;
  e.Y = (int)y;
  e.Angle = angle;
  e.Alpha = alpha;
  return e;
}

// Flames 60 (Param 32) and 63 (Param 80): centred at the size; Direction
// rnd(2); 63 also speed x rnd(5) / 10 x 80 / 32 by Direction and speed y
// -(rnd(5) / 10 + 2) x 80 / 32; they move themselves, and fade in their
// first frame: 60 by 0.08 from 1, 63 by 0.029 from 0.35.
Expected Flame(int kind, int param) {
  Expected e;
  int direction = Draw(e, 2);
  double x = SX - param / 2, y = SY - param / 2;
  if (kind != 60) {
    double vx = Draw(e, 5) / 10.0 * param / 32;
    e.SpeedX = direction == 1 ? vx : -vx;
    e.SpeedY = -(Draw(e, 5) / 10.0 + 2) * param / 32;
  }
  e.X = (int)(x + e.SpeedX);
  e.Y = (int)(y + e.SpeedY);
  e.Width = e.Height = param;
  e.Alpha = kind == 60 ? 1.0f - 0.08f : 0.35f - 0.029f;
  return e;
}

// 74 floor wind of a push, Param 1: size rnd(2) x 8 + 24; x -= size and y -=
// 2 are not synced, so the move starts from the spawn point; speed x 7.5;
// speed y -0.1 every frame. Two frames: the second fades 0.04.
Expected PushWind(int, int) {
  Expected e;
  int size = Draw(e, 2) * 8 + 24;
  e.Width = e.Height = size;
  e.SpeedX = 7.5;
  e.SpeedY = -0.2;
  e.X = (int)(SX + 7.5 + 7.5);
  e.Y = (int)(SY - 0.1 - 0.2);
  e.Alpha = 1.0f - 0.04f;
  return e;
}

// 102 drifting spark, Param 101 (group 1, class 1): 12 x 12, speed y 1.5
// then negated, x += rnd(960) - 6, then x -= 320, y += 480, and y -=
// rnd(240) when the left of the view is right of its right edge; speed x
// 0.5, sway step -0.15f; sway length rnd(10). Its second frame, Timer 0
// (not above 39): speed x -= the sway step, the float 0.15f.
Expected Spark(int, int) {
  Expected e;
  int x = SX + Draw(e, 960) - 6 - 320;
  if (-(int)Camera.X > x + 12) Draw(e, 240);
  Draw(e, 10);
  e.SpeedX = 0.5 + (double)0.15f;
  e.SpeedY = -1.5;
  e.Width = e.Height = 12;
  // Fades 0.005 a frame from its first.
  e.Alpha = 1.0f - 0.005f - 0.005f;
  e.Placed = false;
  return e;
}

// 503 drifting wind, Param 1: 64 x 64 centred, speed x 0.25, speed y -1,
// anchored to the view at its start (a near layer, 1/8 more than the
// world); moves every frame, fades 0.01 from its second. No draws. Two
// frames, the view not moving.
Expected DriftingWind(int, int) {
  Expected e;
  e.Width = e.Height = 64;
  e.SpeedX = 0.25;
  e.SpeedY = -1.0;
  e.X = (int)(SX - 32 + 0.5);
  e.Y = SY - 32 - 2;
  e.Alpha = 1.0f - 0.01f;
  return e;
}

// 1101 slash dirt: size rnd(8) + 8; x += rnd(120) - 60, y += rnd(20) - 10,
// centred; speed x rnd(30) / 10 signed by rnd(2); speed y -(rnd(40) + 120)
// / 10 (upright player); angle 2 pi / (rnd(16) + 1); gravity on. One frame.
Expected SlashDirt(int, int) {
  Expected e;
  int size = Draw(e, 8) + 8;
  double x = SX + Draw(e, 120) - 60 - size / 2;
  double y = SY + Draw(e, 20) - 10 - size / 2;
  double vx = Draw(e, 30) / 10.0;
  if (Draw(e, 2) == 0) vx = -vx;
  double vy = -(Draw(e, 40) + 120) / 10.0 + 0.65;
  e.Angle = (float)(2 * 3.14159265358979323846 / (Draw(e, 16) + 1));
  e.Width = e.Height = size;
  e.SpeedX = vx;
  e.SpeedY = vy;
  e.X = (int)(x + vx);
  e.Y = (int)(y + vy);
  return e;
}

// 1102 slash wind, Param 0: 48 x 48 centred, speed x -0.25, orientation 1
// (upright player). From its second frame: fade 0.04, speed y -0.05. Two
// frames.
Expected SlashWind(int, int) {
  Expected e;
  e.Width = e.Height = 48;
  e.SpeedX = -0.25;
  e.SpeedY = -0.05;
  e.X = (int)(SX - 24 - 0.25 - 0.25);
  e.Y = (int)(SY - 24 - 0.05);
  e.Alpha = 1.0f - 0.04f;
  return e;
}

struct Row {
  const char *Name;
  int Kind, Param, Frames;
  Expected (*Model)(int kind, int param);
};

TEST_F(EffectKindsPlayTest, EachKindTakesItsDrawsAndSteps) {
  const Row rows[] = {
      {"15 feet dust", 15, 0, 1, FeetDust},
      {"17 fragment", 17, 7, 2, Fragment},
      {"18 fragment", 18, 6, 2, Fragment},
      {"22 emerald", 22, 1, 2, Emerald},
      {"29 feather", 29, 1, 10, Feather},
      {"60 flame", 60, 32, 1, Flame},
      {"63 flame", 63, 80, 1, Flame},
      {"74 push wind", 74, 1, 2, PushWind},
      {"102 spark", 102, 101, 2, Spark},
      {"503 drifting wind", 503, 1, 2, DriftingWind},
      {"1101 slash dirt", 1101, 0, 1, SlashDirt},
      {"1102 slash wind", 1102, 0, 2, SlashWind},
  };
  for (const Row &r : rows) {
    ASSERT_GT(StartTraceStage(FlatStage(40)), 0) << r.Name;
    RunTraceHeld(0, 8);
    for (int seed : {5, 77}) {
      // A quiet frame takes no draws.
      uint32_t before = RandomDrawCount;
      RunTraceFrame(0);
      ASSERT_EQ(RandomDrawCount, before) << r.Name;
      SeedRandom(seed);
      Expected want = r.Model(r.Kind, r.Param);
      SeedRandom(seed);
      int slot = SpawnEffect(r.Kind, 1, SX, SY, r.Param);
      ASSERT_GE(slot, 0) << r.Name;
      before = RandomDrawCount;
      RunTraceFrame(0);
      EXPECT_EQ((int)(RandomDrawCount - before), want.Draws) << r.Name << " seed " << seed;
      for (int frame = 2; frame <= r.Frames; frame++) RunTraceFrame(0);
      const EffectSlot &e = EffectTable[slot];
      std::string at = std::string(r.Name) + " seed " + std::to_string(seed);
      ASSERT_EQ(e.FreeFlag, 0) << at;
      ASSERT_EQ(e.Kind, r.Kind) << at;
      if (want.Placed) {
        EXPECT_EQ(e.X, want.X) << at;
        EXPECT_EQ(e.Y, want.Y) << at;
        EXPECT_EQ(e.Hidden, want.Hidden) << at;
        EXPECT_EQ(e.Frame, want.Frame) << at;
        EXPECT_EQ(e.Row, want.Row) << at;
        EXPECT_FLOAT_EQ(e.Angle, want.Angle) << at;
      }
      EXPECT_EQ(e.Width, want.Width) << at;
      EXPECT_EQ(e.Height, want.Height) << at;
      EXPECT_DOUBLE_EQ(e.SpeedX, want.SpeedX) << at;
      EXPECT_DOUBLE_EQ(e.SpeedY, want.SpeedY) << at;
      EXPECT_FLOAT_EQ(e.Alpha, want.Alpha) << at;
    }
    StopTraceStage();
  }
}

}  // namespace
