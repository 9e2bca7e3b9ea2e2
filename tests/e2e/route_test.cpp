// The route a player takes through the scenes, run on the sample data tree
// through the real main loop with scripted keys. Each step says what is done
// to get there, the scene it reaches, what must be on screen, and what else
// must hold; after every step "Log.txt" holds no load failure.
//
// Later scenes extend the route: add their steps to RouteSteps in the order a
// player meets them (title, stage select, boss intro, ...), and add the
// pixels of the pictures a scene draws to its step's Pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sample_game.h"

namespace {

// Part of the screen that must show a picture: at least MinLit of the
// rectangle's pixels not black; with Colour (not 0), the pixel at (X1, Y1)
// must be that colour (SamplePictureColour of the picture drawn there).
struct PixelCheck {
  const char *What;
  int X1, Y1, X2, Y2;
  int MinLit;
  uint32_t Colour;
};

struct RouteStep {
  const char *Name;
  void (*Act)();       // what the player (or the test) does; null: nothing
  unsigned HeldKeys;   // keys held during the step's passes (trace key bits)
  int Passes;
  int Scene;           // the scene reached
  std::vector<PixelCheck> Pixels;
  // Anything else the step must reach; empty string when it holds.
  std::string (*Check)();
};

enum : unsigned { HoldRight = 1u << 1 };

struct KeyBit {
  unsigned Bit;
  int Key;
};
const KeyBit KeyBits[] = {{1u << 0, KEY_LEFT}, {HoldRight, KEY_RIGHT}, {1u << 4, KEY_Z}, {1u << 5, KEY_X}};

void HoldKeys(unsigned keys) {
  std::vector<int> codes;
  for (const KeyBit &k : KeyBits)
    if (keys & k.Bit) codes.push_back(k.Key);
  SetHeldKeys(codes);
}

double StartX = 0;

std::string InControl() {
  if (StageRunState != 2) return "stage run state " + std::to_string(StageRunState) + ", not 2 (running)";
  if (PlayerRecord.PlayState != 0) return "play state " + std::to_string(PlayerRecord.PlayState) + ", not 0";
  StartX = PlayerRecord.X;
  return "";
}

std::string WalkedRight() {
  if (!(PlayerRecord.X > StartX + 32)) return "the player did not walk right: x " + std::to_string(PlayerRecord.X);
  return "";
}

const std::vector<RouteStep> &RouteSteps() {
  static const std::vector<RouteStep> steps = {
      // Start-up lands on the logo; the logo scene draws nothing yet.
      {"start-up to the logo", nullptr, 0, 2, SceneLogo, {}, nullptr},
      // A stage started as the stage select will start it (the stage select
      // is not built yet). Stage play draws nothing yet: the play-screen
      // drawing adds the chip and player pixels here.
      {"stage 1 entered", [] { EnterStagePlay(1); }, 0, 0, SceneStagePlay, {},
       [] { return RunUntilInControl(ReadyLimit) < 0 ? std::string("control never came") : InControl(); }},
      {"walk right on the floor", nullptr, HoldRight, 40, SceneStagePlay, {}, WalkedRight},
      {"jump and shoot", nullptr, HoldRight | (1u << 4) | (1u << 5), 20, SceneStagePlay, {}, nullptr},
  };
  return steps;
}

class RouteTest : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override {
    ReleaseAllKeys();
    StopHeadlessGame();
  }
};

TEST_P(RouteTest, EveryStepReachesItsSceneAndShowsItsPictures) {
  ASSERT_EQ(StartSampleGame(GetParam()), 0);
  for (const RouteStep &step : RouteSteps()) {
    SCOPED_TRACE(step.Name);
    if (step.Act != nullptr) step.Act();
    HoldKeys(step.HeldKeys);
    RunPasses(step.Passes);
    ASSERT_FALSE(HeadlessQuitSeen());
    if (step.Check != nullptr) {
      std::string why = step.Check();
      EXPECT_EQ(why, "");
    }
    EXPECT_EQ(CurrentScene, step.Scene);
    for (const PixelCheck &p : step.Pixels) {
      EXPECT_GE(CountLitPixels(p.X1, p.Y1, p.X2, p.Y2), p.MinLit) << p.What;
      if (p.Colour != 0) {
        EXPECT_EQ(BackBufferPixel(p.X1, p.Y1), p.Colour) << p.What;
      }
    }
    EXPECT_EQ(JoinLines(LoadFailures()), "");
  }
}

INSTANTIATE_TEST_SUITE_P(SampleTree, RouteTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "Archives" : "LooseFiles");
                         });

}  // namespace
