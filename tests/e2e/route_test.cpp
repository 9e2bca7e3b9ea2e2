// The route a player takes through the scenes, run on the sample data tree
// through the real main loop with scripted keys: start-up, the logo, the
// title, the options and the replay screen and back, the stage select, the
// boss intro, stage play with the weapon menu and the pause menu, back to the
// logo, and a new game with the opening. Each step says what the player does,
// the scene it reaches, what must be on screen (plain pictures are found by
// their colour), and what else must hold; after every step "Log.txt" holds no
// load failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sample_game.h"
#include "scene/progress.h"

namespace {

// Part of the screen that must show a picture: at least MinLit of the
// rectangle's pixels not black; with Picture, that picture's colour (where the
// scene draws it plainly) at (X1, Y1) or, when something moving (the title's
// petals) covers that pixel, on at least a quarter of an 8 x 8 grid of
// points over the rectangle.
struct PixelCheck {
  const char *What;
  int X1, Y1, X2, Y2;
  int MinLit;
  const char *Picture;
};

struct RouteStep {
  const char *Name;
  void (*Act)();  // what the player does, with the passes it takes
  int Scene;      // the scene reached
  std::vector<PixelCheck> Pixels;
  // Anything else the step must reach; empty string when it holds.
  std::string (*Check)();
};

double StartX = 0;

std::string InControlOnStageThree() {
  int passes = RunUntilInControl(ReadyLimit);
  if (passes != StageOpeningPasses) return "control came after " + std::to_string(passes) + " passes";
  if (StageNumber != 3) return "stage " + std::to_string(StageNumber) + ", not 3";
  StartX = PlayerRecord.X;
  return "";
}

std::string WalkedRight() {
  if (!(PlayerRecord.X > StartX + 32)) return "the player did not walk right: x " + std::to_string(PlayerRecord.X);
  return "";
}

std::string OpeningStage() {
  if (OpeningStageFlag != 1) return "the opening stage flag is not set";
  return "";
}

const char TitleLogo[] = "data/graphic/title/title_logo.bmp";
const int WholeScreen = 640 * 480;
// A backdrop seen from (20, 40): nine tenths of the rest of the screen lit.
const int Backdrop = 620 * 440 * 9 / 10;

const std::vector<RouteStep> &RouteSteps() {
  static const std::vector<RouteStep> steps = {
      {"start-up to the logo", [] { RunHeld({}, 62); }, SceneLogo,
       {{"the logo", 20, 40, 640, 480, Backdrop, "data/graphic/title/logo.bmp"}}, nullptr},
      {"START on the logo: the title", [] { Press(KEY_RETURN); RunHeld({}, 60); }, SceneTitle,
       {{"the title's backdrop", 20, 40, 640, 480, Backdrop, "data/graphic/title/title_back.bmp"},
        {"the title's logo", 320, 50, 400, 110, 0, TitleLogo}},
       nullptr},
      {"the options", [] { Press(KEY_UP); Press(KEY_UP); Press(KEY_RETURN); RunUntilScene(SceneOptions, 60); RunHeld({}, 30); },
       SceneOptions, {{"the options' backdrop", 20, 40, 640, 480, Backdrop, "data/graphic/system/option.bmp"}},
       nullptr},
      {"CANCEL twice: back to the title", [] { Press(KEY_X); Press(KEY_X); RunUntilScene(SceneTitle, 60); RunHeld({}, 60); },
       SceneTitle, {{"the title", 0, 0, 640, 480, WholeScreen * 9 / 10, nullptr}, {"the title's logo", 320, 50, 400, 110, 0, TitleLogo}}, nullptr},
      {"the replay screen",
       [] { Press(KEY_UP); Press(KEY_UP); Press(KEY_UP); Press(KEY_RETURN); RunUntilScene(SceneReplayScreen, 60); RunHeld({}, 30); },
       SceneReplayScreen,
       {{"the replay list's backdrop", 20, 40, 640, 480, Backdrop, "data/graphic/system/replay01.bmp"}}, nullptr},
      {"CANCEL: back to the title", [] { Press(KEY_X); RunUntilScene(SceneTitle, 60); RunHeld({}, 60); }, SceneTitle,
       {{"the title", 0, 0, 640, 480, WholeScreen * 9 / 10, nullptr}, {"the title's logo", 320, 50, 400, 110, 0, TitleLogo}}, nullptr},
      {"a new game: the stage select",
       [] { Press(KEY_RETURN); RunHeld({}, 25); Press(KEY_RETURN); RunUntilScene(SceneStageSelect, 60); RunHeld({}, 30); },
       SceneStageSelect,
       {{"the stage select's backdrop", 20, 40, 640, 480, Backdrop, "data/graphic/system/select_bg.bmp"}},
       nullptr},
      {"UP and START: the boss intro of stage 3",
       [] { Press(KEY_UP); Press(KEY_RETURN); RunUntilScene(SceneBossIntro, 60); RunHeld({}, 150); }, SceneBossIntro,
       {{"the intro's picture", 20, 40, 640, 480, Backdrop, "data/graphic/decision/decision003.bmp"},
        {"the boss's background", 100, 300, 640, 480, 0, "data/graphic/bg/bg030.bmp"}},
       nullptr},
      {"stage 3 with the player in control", [] { RunUntilScene(SceneStagePlay, 400); }, SceneStagePlay,
       {{"the stage", 0, 0, 640, 480, WholeScreen / 10, nullptr}}, InControlOnStageThree},
      {"walk right on the floor", [] { RunHeld({KEY_RIGHT}, 40); }, SceneStagePlay,
       {{"the stage", 0, 0, 640, 480, WholeScreen / 10, nullptr}}, WalkedRight},
      {"jump and shoot", [] { RunHeld({KEY_RIGHT, KEY_Z, KEY_X}, 20); RunHeld({}, 10); }, SceneStagePlay,
       {{"the stage", 0, 0, 640, 480, WholeScreen / 10, nullptr}}, nullptr},
      {"START: the weapon menu", [] { Press(KEY_RETURN); RunHeld({}, 20); }, SceneWeaponMenu,
       {{"the weapon menu's backdrop", 20, 40, 640, 480, Backdrop, "data/graphic/system/menu.bmp"}}, nullptr},
      {"START: back to play", [] { Press(KEY_RETURN); RunHeld({}, 20); }, SceneStagePlay,
       {{"the stage", 0, 0, 640, 480, WholeScreen / 10, nullptr}}, nullptr},
      {"PAUSE: the pause menu", [] { Press(KEY_SPACE); RunHeld({}, 20); }, ScenePauseMenu,
       {{"the paused stage and the menu", 0, 0, 640, 480, WholeScreen / 10, nullptr}}, nullptr},
      {"CANCEL: back to play", [] { Press(KEY_X); RunHeld({}, 20); }, SceneStagePlay,
       {{"the stage", 0, 0, 640, 480, WholeScreen / 10, nullptr}}, nullptr},
      {"Esc: back to the logo", [] { Press(KEY_ESCAPE); RunHeld({}, 62); }, SceneLogo,
       {{"the logo", 20, 40, 640, 480, Backdrop, "data/graphic/title/logo.bmp"}}, nullptr},
      {"a new game with the opening",
       [] {
         Press(KEY_RETURN);
         RunHeld({}, 60);
         Press(KEY_DOWN);
         Press(KEY_RETURN);
         RunHeld({}, 25);
         Press(KEY_RETURN);
         RunUntilScene(SceneOpening, 60);
         RunHeld({}, 100);
       },
       SceneOpening, {{"the opening", 0, 0, 640, 480, WholeScreen / 10, nullptr}}, OpeningStage},
  };
  return steps;
}

bool ShowsPicture(const PixelCheck &p) {
  uint32_t colour = SamplePictureColour(p.Picture);
  if (BackBufferPixel(p.X1, p.Y1) == colour) return true;
  int found = 0;
  for (int i = 0; i < 8; i++)
    for (int j = 0; j < 8; j++)
      found += BackBufferPixel(p.X1 + (p.X2 - p.X1) * (2 * i + 1) / 16, p.Y1 + (p.Y2 - p.Y1) * (2 * j + 1) / 16) == colour;
  if (found < 16) std::printf("%s: %d of 64 grid points, (%d,%d) %06x\n", p.Picture, found, p.X1, p.Y1, BackBufferPixel(p.X1, p.Y1));
  return found >= 16;
}

class SampleRouteTest : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override {
    ReleaseAllKeys();
    StopHeadlessGame();
  }
};

TEST_P(SampleRouteTest, EveryStepReachesItsSceneAndShowsItsPictures) {
  ASSERT_EQ(StartSampleGame(GetParam()), 0);
  for (const RouteStep &step : RouteSteps()) {
    SCOPED_TRACE(step.Name);
    step.Act();
    ASSERT_FALSE(HeadlessQuitSeen());
    if (step.Check != nullptr) {
      std::string why = step.Check();
      EXPECT_EQ(why, "");
    }
    EXPECT_EQ(CurrentScene, step.Scene);
    for (const PixelCheck &p : step.Pixels) {
      EXPECT_GE(CountLitPixels(p.X1, p.Y1, p.X2, p.Y2), p.MinLit) << p.What;
      if (p.Picture != nullptr) {
        EXPECT_TRUE(ShowsPicture(p)) << p.What << ": " << p.Picture;
      }
    }
    EXPECT_EQ(JoinLines(LoadFailures()), "");
    EXPECT_EQ(ReadTestFile("Log.txt").find("TalkLoadError"), std::string::npos) << "a talk label is missing";
  }
}

INSTANTIATE_TEST_SUITE_P(SampleTree, SampleRouteTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "Archives" : "LooseFiles");
                         });

}  // namespace
