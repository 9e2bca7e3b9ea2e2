// The boss intro through the headless main loop, a table per boss stage: the
// fall onto the landing height, the landing crouch, the pose sequence, the
// name plate, the shadow, the sparkles, the hand-over to stage play and the
// pictures that stay for the stage.
#include <gtest/gtest.h>

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/input.h"
#include "scene/boss_intro_scene.h"
#include "scene/stage_intro_graphics.h"
#include "scene_test_util.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/trace.h"

namespace {

// SetUp prepares the headless game but does not start it, so a test can first write the stage
// files or pictures the game will load.
class BossIntroTest : public ::testing::Test {
 protected:
  void SetUp() override { PrepareHeadless(); }
  void Start() {
    ASSERT_EQ(StartPreparedGame(), 0);
    // One pass after the start puts the game in its first scene before a test moves it.
    RunPasses(1);
  }
  void TearDown() override {
    ReleaseAllKeys();
    StopHeadlessGame();
  }
  // Enters the intro of `stage` with these keys held into the entry frame.
  void EnterIntro(int stage, const std::vector<int> &keys = {}) {
    // Going through the options scene first makes each entry a fresh change of scene. The keys are
    // held through both passes so the entry frame sees them, since holding OK selects crosses.
    StageNumber = stage;
    SetScene(SceneOptions);
    RunHeld(keys);
    SetScene(SceneBossIntro);
    RunHeld(keys);
  }
};

// What the boss shows after pass T of phase 9, counted from 0.
struct PoseCheck {
  int T, Pose, Frame;
  double SpeedY;
};
// One boss stage: its X, the height it lands on, its fall pose and frame, and its pose checks.
struct StageCase {
  int Stage;
  int X, LandingY;
  int FallPose, FallFrame;
  std::vector<PoseCheck> Poses;
};

// Worked by hand from the sequences; loop frame (n, d, t) = t / d mod n,
// ping-pong (n, d, t): c = t / d mod (2n - 2), c when c <= n - 2 else 2n - 2 - c.
const StageCase StageCases[] = {
    {2, 266, 173, 8, 0, {{0, 1, 2, 0.2}, {8, 1, 3, 0.2}, {20, 1, 2, -0.2}, {100, 1, 0, -0.2}, {120, 0, 1, 0.2},
                         {130, 0, 0, 0.2}}},
    {3, 268, 180, 4, 0, {{0, 2, 0, 0}, {28, 2, 1, 0}, {32, 2, 2, 0}, {76, 0, 1, 0}, {82, 0, 2, 0}}},
    {4, 268, 180, 4, 1, {{10, 1, 1, 0}, {30, 1, 3, 0}, {60, 2, 1, 0}, {80, 0, 0, 0}, {90, 3, 0, -0.8},
                         {115, 3, 0, 0}, {126, 3, 1, 0}, {160, 4, 4, 0}, {164, 3, 4, 0}}},
    {5, 268, 164, 5, 0, {{0, 2, 0, 0.25}, {10, 2, 2, 0.25}, {64, 0, 0, 0}, {96, 0, 1, 0}}},
    {6, 268, 180, 5, 0, {{0, 0, 0, 0}, {40, 3, 0, 0}, {60, 3, 1, 0}, {94, 2, 1, 0}, {105, 0, 1, 0}}},
    {7, 268, 162, 5, 0, {{0, 2, 3, 0.5}, {26, 2, 2, 0.5}, {32, 0, 0, 0}, {87, 0, 1, 0}, {120, 4, 2, 0}}},
    {8, 268, 180, 5, 0, {{0, 2, 0, 0}, {15, 2, 1, 0}, {170, 2, 0, 0}}},
    {9, 264, 180, 4, 0, {{0, 1, 0, 0}, {25, 1, 2, 0}, {170, 0, 0, 0}}},
};

TEST_F(BossIntroTest, EachBossFallsLandsExactlyPosesAndHandsOverToItsStage) {
  // Flat stage files for stages 2 to 9 are written before the start, so the load after each intro
  // finds a map 40 wide.
  for (int stage = 2; stage <= 9; stage++) WriteStageFile(StageFilePath(stage), FlatStage());
  Start();
  for (const StageCase &c : StageCases) {
    SCOPED_TRACE("stage " + std::to_string(c.Stage));
    EnterIntro(c.Stage);
    const EnemySlot &e = EnemyTable[0];
    EXPECT_EQ(e.X, c.X);
    // Falling 8 a frame from -96; the last step is whatever is left.
    int pass = 1;
    // From -96 the boss drops 8 a pass. No landing height in the table is -96 plus a multiple of
    // 8, so the last step is shorter: for stage 2, 168 is followed by 173, not 176.
    while (e.Y != c.LandingY) {
      ASSERT_EQ(e.Y, -96 + 8 * pass);
      ASSERT_EQ(e.Pose, c.FallPose);
      ASSERT_EQ(e.Frame, c.FallFrame);
      ASSERT_LT(e.Y + 8, c.LandingY + 8);
      RunHeld({});
      pass++;
    }
    // Confirms that the final step was cut short rather than a full 8.
    ASSERT_GT(-96 + 8 * pass, c.LandingY);
    EXPECT_EQ(IntroPhase, 1);
    RunHeld({});  // phase 1: stops, flashes, crouches
    EXPECT_EQ(e.SpeedY, 0.0);
    EXPECT_EQ(e.Y, c.LandingY);
    EXPECT_EQ(e.Frame, c.FallFrame + 1);
    bool flash = false;
    for (const EffectSlot &s : EffectTable) flash = flash || s.Kind == 7;
    EXPECT_TRUE(flash);
    RunHeld({}, 4);  // phase 5
    EXPECT_EQ(e.Frame, c.FallFrame + 2);
    RunHeld({}, 3);
    // 1 + 4 + 3 passes take phase 1 to phase 9, hence the 8 added to the pass count.
    EXPECT_EQ(IntroPhase, 9);
    pass += 8;
    int t = 0;
    for (const PoseCheck &p : c.Poses) {
      // Runs until t passes p.T, so each check sees the state after the pass numbered p.T.
      while (t <= p.T) {
        RunHeld({});
        t++;
        pass++;
      }
      EXPECT_EQ(e.Pose, p.Pose) << "t " << p.T;
      EXPECT_EQ(e.Frame, p.Frame) << "t " << p.T;
      EXPECT_DOUBLE_EQ(e.SpeedY, p.SpeedY) << "t " << p.T;
      if (c.Stage == 4 && p.T == 30) {
        const ShotSlot &s = EnemyShotTable[0];
        EXPECT_EQ(s.Kind, 450);
        // Centred on its spawn point in its set-up, then moved by (±1, -1).
        EXPECT_EQ(s.X + 32 - (int)s.SpeedX, 268 + 62);
        EXPECT_EQ(s.Y + 16 + 1, 180 + 55);
        EXPECT_EQ(s.SpeedY, -1.0);
      }
      if (c.Stage == 5 && p.T == 96) {
        bool note = false;
        for (const EffectSlot &s : EffectTable)
          // spawned at (268 + 20, 164 + 16 + 43); the 32x32 note is centred there
          note = note || (s.Kind == 28 && s.X == 268 + 20 - 16 && s.Y == 164 + 16 + 43 - 16 && s.Param == 10);
        EXPECT_TRUE(note);
      }
    }
    if (c.Stage == 3) { EXPECT_GE(e.StateTimer, 100); }
    // Brings the total to 291 passes. The counter then reads 291 and the intro still runs, and the
    // 292nd pass hands over to stage play.
    RunHeld({}, 291 - pass);
    EXPECT_EQ(CurrentScene, SceneBossIntro);
    EXPECT_EQ(IntroCounter, 291);
    RunHeld({});  // the 292nd pass
    EXPECT_EQ(CurrentScene, SceneStagePlay);
    EXPECT_EQ(PlayerRecord.PlayState, 2);
    EXPECT_EQ(StageRunState, 0);
    EXPECT_EQ(CrossVariant, 0);
    // Only the intro's own pictures are freed; the boss's stay for the stage.
    EXPECT_EQ(ScenePicturePath(&SceneBackdrop), "");
    EXPECT_EQ(ScenePicturePath(&SceneSheet), "");
    EXPECT_EQ(ScenePicturePath(&IntroBand), "");
    EXPECT_EQ(ScenePicturePath(IntroShadowPicture()), "");
    EXPECT_EQ(ScenePicturePath(IntroSparklePicture()), "");
    char sprite[64];
    // The boss sprite path for the stage; stage 4, for example, gives
    // data/graphic/enemy/e10400.bmp.
    std::snprintf(sprite, sizeof sprite, "data/graphic/enemy/e10%d00.bmp", c.Stage);
    EXPECT_EQ(ScenePicturePath(GetIntroBossSprite()), sprite);
    if (c.Stage == 4) {
      EXPECT_EQ(ScenePicturePath(StagePicture("enemy/e10450.bmp")), "data/graphic/enemy/e10450.bmp");
      EXPECT_EQ(ScenePicturePath(StagePicture("effect/trau_effect.bmp")), "data/graphic/effect/trau_effect.bmp");
    }
    // Zeroed so that a width of 40 afterwards proves this pass loaded the stage file.
    StageMap.Width = 0;
    RunHeld({});  // the stage loads
    EXPECT_EQ(StageMap.Width, 40);
    EXPECT_EQ(StageRunState, 2);
    // sprite + 13 skips "data/graphic/", the prefix that StagePicture adds back.
    EXPECT_EQ(ScenePicturePath(StagePicture(sprite + 13)), sprite);
  }
}

TEST_F(BossIntroTest, TheNamePlateAppearsAtFrame174AndIsWholeAtFrame216) {
  WriteSolidPicture("data/graphic/decision/dec003.bmp", 256, 64, 0x50A050);
  Start();
  EnterIntro(3);
  // Counts lit pixels in the 256x64 plate area at (188, 264).
  auto plate = [] { return CountLitPixels(188, 264, 188 + 256, 264 + 64); };
  RunHeld({}, 173);  // the draw of frame 173
  EXPECT_EQ(IntroCounter, 174);
  EXPECT_EQ(plate(), 0);
  RunHeld({});
  // At frame 174 the plate shows 6 columns, and it gains 6 more each frame until the width clamps.
  EXPECT_EQ(plate(), 6 * 64);
  RunHeld({}, 40);  // frame 214: 6 * 73 - 192 = 246
  EXPECT_EQ(plate(), 246 * 64);
  RunHeld({});
  EXPECT_EQ(plate(), 252 * 64);
  RunHeld({});  // frame 216: 258, clamped to the plate's 256
  EXPECT_EQ(plate(), 256 * 64);
}

TEST_F(BossIntroTest, TheShadowGrowsWithTheFallingFigureAndIsNotDrawnAboveTheScreen) {
  WriteSolidPicture("data/graphic/decision/decision002.bmp", 640, 480, 0xFFFFFF);
  WriteSolidPicture("data/graphic/decision/shadow.bmp", 16, 16, 0x404040);
  Start();
  EnterIntro(2);
  // Each pass counts the non-white pixels in a 200x200 box under the falling boss.
  for (int pass = 2; pass <= 40; pass++) {
    RunHeld({});
    int y = EnemyTable[0].Y;
    int shaded = 0;
    for (int yy = 180; yy < 380; yy++)
      for (int xx = 216; xx < 416; xx++) shaded += BackBufferPixel(xx, yy) != 0xFFFFFF ? 1 : 0;
    if (y <= 0) {
      ASSERT_EQ(shaded, 0) << y;
    } else {
      // Worked example: at y 88, u is about 0.509, so size is 40 and half is 20, and the shadow
      // covers 40x40 pixels from (296, 257).
      double u = (double)y / 173;
      int size = (int)(80 * u);
      int half = (int)(40 * u + 0.5);
      ASSERT_EQ(shaded, size * size) << y;
      // The expected 0xBFBFBF differs from the picture's 0x404040, so the shadow is not copied
      // onto the backdrop unchanged.
      ASSERT_EQ(BackBufferPixel(316 - half, 277 - half), size > 0 ? 0xBFBFBFu : 0xFFFFFFu) << y;
    }
  }
}

TEST_F(BossIntroTest, EveryEntrySpawnsTheThreeStarBurstsAndOkHeldSwapsInCrosses) {
  Start();
  // The order false, true, false makes a later entry without OK drop the crosses chosen by the
  // entry before it.
  for (bool ok : {false, true, false}) {
    EnterIntro(5, ok ? std::vector<int>{KEY_Z} : std::vector<int>{});
    int stars = 0;
    for (const EffectSlot &s : EffectTable) stars += s.Kind == 402 && s.FreeFlag == 0 ? 1 : 0;
    // 42 live effects of kind 402 appear whichever picture the sparkles use.
    EXPECT_EQ(stars, 42) << ok;
    EXPECT_EQ(CrossVariant, ok ? 1 : 0);
    EXPECT_EQ(ScenePicturePath(IntroSparklePicture()),
              ok ? "data/graphic/effect/cross.bmp" : "data/graphic/effect/star.bmp");
    RunHeld({}, 3);
  }
  ASSERT_EQ(CrossVariant, 0);
  CrossVariant = 1;
  // A run reset clears the cross choice.
  ResetStageRun();
  EXPECT_EQ(CrossVariant, 0);
}

TEST_F(BossIntroTest, StagesOutsideTheBossStagesUseTheDefaultsAndNeverIndexOutOfRange) {
  Start();
  struct Case {
    int Stage, X, LandingY, FallPose;
  };
  // Stage 1 shares stage 2's X, landing height and fall pose. Every other stage listed, including
  // the negative one and those past the table, gets 268, 180 and pose 4.
  const Case cases[] = {{0, 268, 180, 4}, {1, 266, 173, 8}, {10, 268, 180, 4}, {17, 268, 180, 4},
                        {25, 268, 180, 4}, {-3, 268, 180, 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Stage);
    EnterIntro(c.Stage);
    EXPECT_EQ(EnemyTable[0].X, c.X);
    EXPECT_EQ(EnemyTable[0].FrameGraphic, nullptr);
    // 40 passes are enough to land, and the boss is still in its fall pose.
    RunHeld({}, 40);
    EXPECT_EQ(EnemyTable[0].Y, c.LandingY);
    EXPECT_EQ(EnemyTable[0].Pose, c.FallPose);  // still crouching
    // With the entry pass this makes 291, so the intro still runs, and the next pass hands over.
    RunHeld({}, 250);
    EXPECT_EQ(CurrentScene, SceneBossIntro);
    RunHeld({});
    EXPECT_EQ(CurrentScene, SceneStagePlay);
    // One pass in options takes the game out of stage play before the next case.
    SetScene(SceneOptions);
    RunHeld({});
  }
}

}  // namespace
