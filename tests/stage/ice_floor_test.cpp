// The ice floor's pushes in a running stage: the player stands on an ice row
// in control (play state 0, so the pushes are on), and the feet step's
// contact call carries the drift and the slide momentum into pixels.
#include <gtest/gtest.h>

#include "stage/contact.h"
#include "stage/player.h"
#include "support/trace.h"

namespace {

class IceFloorTest : public ::testing::Test {
 protected:
  void TearDown() override { StopTraceStage(); }
};

TEST_F(IceFloorTest, DriftAndMomentumPushThePlayerAlongTheIce) {
  struct Row {
    const char *Name;
    double Drift, Momentum, SpeedX;
    double X, DriftAfter, MomentumAfter;
    int OnIce;
  };
  // The box (34..62 at X 100) covers ice columns 4 and 5. The values are
  // built with the step's own f64 arithmetic: the drift decays by 0.04, a
  // push of d from k moves X by d - k, and each ice cell moves the momentum.
  const double slid = (-3.0 + 0.04) + 0.04;  // two cells, walking right
  const Row rows[] = {
      // Decays 0.04, then pushes 1.46 px right: the push's probe, a pixel
      // above the floor, meets no ice.
      {"drift 1.5", 1.5, 0, 0, 100.0 + ((1.5 - 0.04) - 0), 1.5 - 0.04, 0, 0},
      // Crosses 0: the drift stops and turns into momentum the other way.
      {"drift 0.03", 0.03, 0, 0, 100, 0, -4, 1},
      // Two ice cells each move the momentum 0.04 towards -1; half of it,
      // -1.46, pushes from -1: 0.46 px left while the player walks right.
      {"momentum -3, speed 1", 0, -3, 1, 100.0 + (slid * 0.5 - -1), 0, slid, 0},
      // -1.46, less 1 for the push: -2.46 from -1 is 1.46 px left.
      {"drift -1.5", -1.5, 0, 0, 100.0 + (((-1.5 + 0.04) - 1) - -1), -1.5 + 0.04, 0, 0},
  };
  for (const Row &r : rows) {
    StageDescription stage = FlatStage(40);
    for (int column = 0; column < 40; column++) SetCell(stage, 12, column, 'I');
    ASSERT_GT(StartTraceStage(stage), 0) << r.Name;
    // Placed by hand: the contact call below is made directly, and on the
    // ice a walk would leave him sliding instead of standing at x 100.
    PlacePlayer(100, StandingY, MoveModeGround);
    RunTraceHeld(0, 8);  // the landing flags run out
    PlayerRecordData &p = PlayerRecord;
    ASSERT_EQ(p.PlayState, 0);
    ASSERT_EQ(p.JustLanded, 0);
    // The state a slide on the ice leaves, then the feet step's contact call.
    p.X = 100;
    p.Y = StandingY;
    p.IceDrift = r.Drift;
    p.SlideMomentum = r.Momentum;
    p.SpeedX = r.SpeedX;
    p.WalkPoseFlag = 0;
    p.MoveDirection = MoveDirectionFeet;
    EXPECT_EQ(ClassifyMapContact(-1, (int)p.X, (int)p.Y + 1, p.BoxLeft, p.BoxRight, p.BoxTop, p.BoxBottom, 0, 0), 1)
        << r.Name;
    EXPECT_EQ(p.X, r.X) << r.Name;
    EXPECT_EQ(p.IceDrift, r.DriftAfter) << r.Name;
    EXPECT_EQ(p.SlideMomentum, r.MomentumAfter) << r.Name;
    EXPECT_EQ(p.OnIce, r.OnIce) << r.Name;
    StopTraceStage();
  }
}

}  // namespace
