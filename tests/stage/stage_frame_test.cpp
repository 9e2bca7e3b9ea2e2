// The stage frame: stage load, camera following and scroll stops, screen
// scrolls, the object layer's placement windows, weapon cycling, the
// auto-scroll, the refill pause, the vertical-blank probe and the sweep.
#include <gtest/gtest.h>
#include "frame/main_loop.h"
#include "frame/overlay.h"

#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/pacing.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "enemy/enemy_test_util.h"
#include "shots/shot_spawn.h"
#include "support/headless.h"
#include "support/trace.h"
#include "support/walk.h"

namespace {

class StageFrameTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CameraLock = 0;
    AutoScrollSpeedX = AutoScrollSpeedY = 0;
    RefillPause = 0;
    StopTraceStage();
  }
  void Start(const StageDescription &stage) { ASSERT_GT(StartTraceStage(stage), 0); }
};

// A stage whose view starts one row down (camera (0, -48)), so that the
// camera-stop markers of row 0 lie just above the view, where the camera
// probes look for them. The floor is row 13; a standing player has Y 321.
enum : int { MarkedStandingY = 321 };
StageDescription MarkedStage(int width) {
  StageDescription s;
  for (int r = 0; r < 13; r++) s.Rows.push_back(std::string(width, '.'));
  for (int r = 13; r < 17; r++) s.Rows.push_back(std::string(width, '#'));
  s.ViewX = 0;
  s.ViewY = 0;
  return s;
}

TEST_F(StageFrameTest, TheFirstFrameLoadsTheStageAndTheOpeningFadeStartsTheRun) {
  StageDescription stage = FlatStage();
  stage.ViewX = -64;
  Start(stage);
  EXPECT_EQ(StageRunState, 2);
  EXPECT_EQ(IntroTalkFlag, 1);
  EXPECT_EQ(StageMap.Width, 40);
  EXPECT_EQ(SpecialLayerOriginX, -64);
  EXPECT_EQ(Camera.X, -64);
  EXPECT_EQ(Camera.Y, -16);
}

TEST_F(StageFrameTest, AMissingStageFileIsToldAndLeadsBackToTheStageSelect) {
  // Stage 1 is written by the harness; stage 7 is not there.
  StartTraceStage(FlatStage(), 1);
  StageNumber = 7;
  StageRunState = 0;
  RunTraceFrame(0);
  EXPECT_EQ(CurrentScene, 12);
  EXPECT_EQ(NoticeText.Frames, 300);
  EXPECT_STREQ(NoticeText.Text, "stage007.datの読み込みに失敗しました");
  EXPECT_NE(ReadTestFile("Log.txt").find("data/stage/stage007.dat"), std::string::npos);
}

TEST_F(StageFrameTest, TheCameraFollowsPastTheCentreAndStopsAtACameraStop) {
  StageDescription stage = MarkedStage(60);
  SetCell(stage, 0, 30, '+');  // a camera stop above the view, x 960 to 991
  Start(stage);
  ASSERT_TRUE(WalkPlayerTo(272, 1));
  PlayerRecord.WalkSteps = 5;
  std::vector<TraceFrame> frames;
  for (int i = 0; i < 200; i++) {
    frames.push_back(RunTraceFrame(KeyRightBit));
    if (frames.size() > 1 && frames.back().CameraX == frames[frames.size() - 2].CameraX) break;
  }
  ASSERT_GT(frames.size(), 50u);
  // While the view follows, the player's screen x stays put (the frame of
  // the stop snaps the camera instead).
  for (size_t i = 0; i + 2 < frames.size(); i++) EXPECT_EQ(frames[i].X + frames[i].CameraX, 272) << i;
  // Snapped to the column grid: the marker column is the view's last one.
  TraceFrame f = frames.back();
  EXPECT_EQ((int)f.CameraX % 32, 0);
  EXPECT_EQ(-f.CameraX + 640, 992);
  // The player walks on towards the edge; the view stays.
  std::vector<TraceFrame> on = RunTraceHeld(KeyRightBit, 10);
  EXPECT_EQ(on.back().CameraX, f.CameraX);
  EXPECT_EQ(on.back().X, f.X + 30);
}

TEST_F(StageFrameTest, WalkingOffTheViewStartsAScrollThatMovesOneScreen) {
  StageDescription stage = MarkedStage(60);
  SetCell(stage, 0, 19, '+');  // keeps the view at x 0 to 639
  Start(stage);
  ASSERT_TRUE(WalkPlayerTo(640 - 62 - 2, 1));
  PlayerRecord.WalkSteps = 5;
  TraceFrame f = RunTraceFrame(KeyRightBit);
  EXPECT_EQ(f.PlayState, 8);
  EXPECT_EQ(f.CameraX, 0);
  EXPECT_EQ(ScrollStartPlayerX, 640 - 62 + 1);
  std::vector<TraceFrame> scroll = RunTraceHeld(0, 50);
  EXPECT_EQ(scroll[0].CameraX, -12.8);
  EXPECT_EQ(scroll[48].PlayState, 8);
  EXPECT_EQ(scroll[49].PlayState, 0);
  EXPECT_EQ(scroll[49].CameraX, -640);
  EXPECT_EQ(scroll[48].X, 640 - 62 + 1 + 31);  // 0.64 px a frame, truncated
  // 50 x 0.64 = 32.000000000000014: 32 px; then, in control again, the
  // frame's own move at the walking speed he had before the scroll (3).
  EXPECT_EQ(scroll[49].X, 640 - 62 + 1 + 32 + 3);
  EXPECT_EQ(EventCounter, 0);
}

TEST_F(StageFrameTest, OnALadderTheDownwardScrollStartsWhenTheBoxBottomReachesTheViewBottom) {
  StageDescription stage = MarkedStage(40);
  stage.Rows.resize(30, std::string(40, '.'));
  for (int r = 13; r < 17; r++) stage.Rows[r] = std::string(40, '.');
  for (int r = 26; r < 30; r++) stage.Rows[r] = std::string(40, '#');
  for (int r = 2; r < 26; r++) SetCell(stage, r, 10, 'H');
  Start(stage);
  // sy + Height - 32 is the trigger: 479 stays, 480 scrolls. Placed by hand:
  // on the ladder with the box's bottom one pixel short of the trigger, the
  // pixel the test starts from; the ready drop ends on the floor below.
  PlacePlayer(288, 479 - 64 + 48 - 1, MoveModeClimbing);
  int states[4];
  for (int i = 0; i < 4; i++) states[i] = RunTraceFrame(i % 2 == 0 ? (unsigned)KeyDownBit : 0u).PlayState;
  EXPECT_EQ(states[0], 0);  // moved 1 px: sy + 64 = 479
  EXPECT_EQ(states[1], 0);
  EXPECT_EQ(states[2], 10);  // 480
  EXPECT_EQ(ScrollStartPlayerY, 479 - 64 + 48 + 1);
}

// Upright, a player whose sprite reaches 32 pixels below the view's bottom
// (sy + Height - 32 = 480) starts the downward scroll, at 479 not, and over
// a surface cell at the view's bottom edge not at all.
TEST_F(StageFrameTest, TheDownwardScrollStartsAtScreenYFourHundredEighty) {
  StageDescription stage = FlatStage();
  stage.Rows.resize(26, std::string(40, '.'));
  for (int r = 12; r < 22; r++) stage.Rows[r] = std::string(40, '.');
  for (int r = 22; r < 26; r++) stage.Rows[r] = std::string(40, '#');
  SetCell(stage, 15, 20, 'B');  // screen y 464 to 495, x 640 to 671 of the world
  Start(stage);
  struct Case {
    const char *Name;
    double X;
    int Bottom;  // sy + Height - 32
    int State;
  };
  const Case cases[] = {
      {"479", 400, 479, 0},
      {"480", 400, 480, 10},
      {"480 over a surface cell", 640 - 34 - 8, 480, 0},
  };
  for (const Case &c : cases) {
    // Placed by hand, with the view: each case holds the player still with
    // his box's bottom on the very row it names, starting from the same view.
    Camera.X = -300;
    Camera.Y = -16;
    PlacePlayer(c.X, c.Bottom - 96 + 32 - Camera.Y, MoveModeFalling);
    PlayerRecord.PlayState = 0;
    PlayerRecord.PlayerHold = 1;  // the player does not move
    RunTraceFrame(0);
    PlayerRecord.PlayerHold = 0;
    EXPECT_EQ(PlayerRecord.PlayState, c.State) << c.Name;
  }
}

// The vertical scrolls from a view at -528 (rows 16.5 down): the camera
// moves by (int)(k x 10.24) to the screen above (-16) or below (-1040) in 50
// frames; the player by (int)(p / 10) (51 px) or, on a ladder, (int)(p x
// 0.125) (64 px). Scrolling down starts a standing player falling. The
// player stands where the new view starts no scroll of its own.
TEST_F(StageFrameTest, AVerticalScrollMovesTheViewOneScreenAndThePlayerFiftyOneOrSixtyFourPixels) {
  StageDescription stage = FlatStage();
  stage.Rows.resize(48, std::string(40, '.'));
  for (int r = 12; r < 48; r++) stage.Rows[r] = std::string(40, '.');
  Start(stage);
  struct Case {
    int State, MoveMode;
    int Y0;
    int Camera, Player;  // camera and player y moves over the scroll
  } cases[] = {
      {9, MoveModeFalling, 400, 512, -51},
      {9, MoveModeClimbing, 400, 512, -64},
      {10, MoveModeGround, 1100, -512, 51},
      {10, MoveModeClimbing, 1100, -512, 64},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.State * 10 + c.MoveMode);
    // Placed by hand, with the view and the scroll's start: each case runs
    // the scroll state on its own from the same start, in its move mode.
    Camera.X = 0;
    Camera.Y = -528;
    PlacePlayer(300, c.Y0, c.MoveMode);
    PlayerRecord.SpeedY = 0;
    ScrollStartCameraX = 0;
    ScrollStartCameraY = -528;
    ScrollStartPlayerX = 300;
    ScrollStartPlayerY = c.Y0;
    PlayerRecord.PlayState = c.State;
    double p = 0;
    for (int k = 1; k <= 49; k++) {
      RunTraceFrame(0);
      p += 10.24;
      int move = c.State == 9 ? (int)p : -(int)p;
      int player = c.MoveMode == MoveModeClimbing ? (int)(p * 0.125) : (int)(p / 10.0);
      ASSERT_EQ(Camera.Y, -528 + move) << k;
      ASSERT_EQ(PlayerRecord.Y, c.Y0 + (c.State == 9 ? -player : player)) << k;
      ASSERT_EQ(EventCounter, k);
    }
    if (c.State == 10 && c.MoveMode == MoveModeGround) {
      EXPECT_EQ(PlayerRecord.MoveMode, MoveModeFalling);
    }
    RunTraceFrame(0);
    EXPECT_EQ(PlayerRecord.PlayState, 0);
    EXPECT_EQ(EventCounter, 0);
    EXPECT_EQ(Camera.Y, -528 + c.Camera);
    EXPECT_EQ(PlayerRecord.Y, c.Y0 + c.Player);
  }
}

// The death on frame `death` (Life 0, still in control on that frame), the
// dying state on the next 240 frames, the respawn with one life fewer and a
// full life, and the stage's opening drop: 108 frames in the ready state,
// back in control on the last at the start's x 272.
void ExpectDeathThenRespawnAtTheStart(const std::vector<TraceFrame> &frames, int death, int lives) {
  ASSERT_GE((int)frames.size(), death + 350);
  EXPECT_EQ(frames[death - 1].Life, 28);
  EXPECT_EQ(frames[death].Life, 0);
  EXPECT_EQ(frames[death].PlayState, 0);
  for (int n = death + 1; n < death + 241; n++) ASSERT_EQ(frames[n].PlayState, 1) << n;
  EXPECT_EQ(frames[death + 241].PlayState, 2);
  EXPECT_EQ(frames[death + 241].Lives, lives - 1);
  EXPECT_EQ(frames[death + 241].Life, 28);
  EXPECT_EQ(frames[death + 348].PlayState, 2);
  EXPECT_EQ(frames[death + 349].PlayState, 0);
  EXPECT_EQ(frames[death + 349].X, 272);
}

// A map that ends with nothing at its right end: FlatStage(20), one screen
// wide, without a wall, walked right from the stage's start (x 272, standing
// at y 289 on row 12; the camera y -16 throughout, as nothing makes the view
// follow vertically). Frames
// count from the player in control. The walk: frame 1 moves 0, frame 2 one
// pixel, frames 3 and 4 none, from frame 5 on 3 a frame, so after frame n
// X = 273 + 3 (n - 4). On frame 115 X is 606 and the box (x + 34 to x + 61)
// starts at 640, beyond column 19: the cells there read empty, the ground
// step moves him a pixel and he falls (speed 0). Gravity adds 0.65 (f64) a
// frame from frame 116, each step truncated: 0, 1, 1, 2, 3, 3, 4, 5, 5, 6,
// 7, 7, 8, 9, 9, 10, 11, 11, 12, 13 (twenty sums of 0.65 make
// 13.000000000000004), 13, 14: 140 pixels by frame 136 (y 430), 154 by
// frame 137 (y 444). The scroll down starts once sy + 96 - 32 >= 480 with
// sy = -16 + Y, at Y 432: on frame 137. That scroll would show rows 16.5
// on (camera -528), below the 16 rows of the map, which the map clamp takes
// back (-528 + 512): the player dies there instead, as at an edge below the
// view. Life 0 on frame 137; the dying state from frame 138 for 240 frames;
// on frame 378 the respawn with one life fewer and a full life, and the
// ready drop brings him back into control 108 frames later (the stage's
// opening drop), on frame 486, at x 272 again. The scroll down never starts.
TEST_F(StageFrameTest, FallingOffTheMapsEndBelowItsLastRowIsADeathNotAScroll) {
  Start(FlatStage(20));
  int lives = PlayerRecord.Lives;
  std::vector<TraceFrame> frames = {TraceFrame{}};  // frames[n] is frame n
  for (int n = 1; n <= 486; n++) frames.push_back(RunTraceFrame(KeyRightBit));
  EXPECT_EQ(frames[114].MoveMode, MoveModeGround);
  EXPECT_EQ(frames[114].X, 603);
  EXPECT_EQ(frames[115].MoveMode, MoveModeFalling);
  EXPECT_EQ(frames[115].X, 606);
  EXPECT_EQ(frames[115].Y, StandingY + 1);
  EXPECT_EQ(frames[136].Y, 430);
  EXPECT_EQ(frames[137].Y, 444);
  EXPECT_EQ(frames[137].CameraY, -16);
  ExpectDeathThenRespawnAtTheStart(frames, 137, lives);
  for (int n = 1; n <= 486; n++) ASSERT_NE(frames[n].PlayState, 10) << n;
}

// The downward scroll on a map of 32 rows (y 0 to 1023) with nothing in
// them below row 11, the player held at the trigger (sy + 96 - 32 = 480)
// under three views: from -16 the next screen (-528) and from -512 the
// screen at -1024 (its top row the map's last edge, which the map clamp
// keeps) are scrolled to; from -528 the screen at -1040 would start below
// the map's last row, where the clamp takes it back: a death instead.
TEST_F(StageFrameTest, TheScrollDownGoesOnToTheMapsLastScreenAndNoFurther) {
  StageDescription stage = FlatStage();
  stage.Rows.resize(32, std::string(40, '.'));
  for (int r = 12; r < 32; r++) stage.Rows[r] = std::string(40, '.');
  Start(stage);
  struct Case {
    int Camera;
    int State, Life;
  };
  const Case cases[] = {{-16, 10, 28}, {-512, 10, 28}, {-528, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Camera);
    // Placed by hand, with the view: each case holds the player still with
    // his box's bottom on the trigger row under its own view.
    Camera.X = 0;
    Camera.Y = c.Camera;
    PlacePlayer(400, 416 - c.Camera, MoveModeFalling);
    PlayerRecord.PlayState = 0;
    PlayerRecord.PlayerHold = 1;  // the player does not move
    TraceFrame f = RunTraceFrame(0);
    PlayerRecord.PlayerHold = 0;
    EXPECT_EQ(f.PlayState, c.State);
    EXPECT_EQ(f.Life, c.Life);
    EXPECT_EQ(f.CameraY, c.Camera);
  }
}

// The same walk off the right end of FlatStage(20) with Right held, on maps
// of 17 and 33 rows: a screen and one row, two screens and one row, with
// nothing at their bottom. Frames count from the player in control. The walk
// and the fall to frame 137 are the ones above: y 444 on frame 137, where
// the box's bottom passes the view's (sy + 64 >= 480). A view one screen down
// (camera -528) starts above the last row's bottom (544 and 1056), so the
// scroll down runs: state 10 from frame 137, the 50th step on frame 187 puts
// the camera at -528 and the player (int)(512.00... / 10) = 51 px down, at
// 495, and hands back to control, so the frame's own move (14, of the speed
// 14.3 he fell with on frame 137; gravity is not added while the scroll
// runs) follows on the same frame: 509. Gravity again from frame 188, the
// steps (int) 14.95, 15.6, 16.25, 16.9, 17.55, then 18 (the cap): 523, 538,
// 554 (frame 190), 570, 587, 605 (frame 193), then 18 a frame.
//   17 rows: the view stays (sy + 64 >= 480 needs y 944). Frame 190 ends at
// 554, below the last row (544): on frame 191 the map checks find him there
// and he dies (Life 0 before the clamp puts him back at 544). The dying
// state from frame 192 for 240 frames, the respawn with one life fewer on
// 432, and the stage's opening drop (108 frames) back into control on 540.
//   33 rows: the second scroll starts on frame 212 (605 + 18 x 19 = 947,
// sy + 64 = 483; frame 211's 929 gives 465), to camera -1040, which still
// starts above the last row's bottom (1056). Its 50th step on frame 262: 947
// + 51 + 18 = 1016; 1034, 1052, 1070 (frame 265, below 1056): Life 0 on
// frame 266, dying from 267, the respawn on 507, control on 615.
// Before, the clamp held the player at the last row's bottom for good: alive,
// falling, in no state that ends.
TEST_F(StageFrameTest, AFallThroughAnOpenBottomBelowTheLastRowIsADeathOnMapsOfAnyHeight) {
  struct Case {
    int Rows;
    int Scrolls;
    int LastAliveY, Death;  // the last frame's y before the death, the frame of Life 0
    int CameraY;
  } cases[] = {
      {17, 1, 554, 191, -528},
      {33, 2, 1070, 266, -1040},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Rows);
    StageDescription stage = FlatStage(20);
    stage.Rows.resize(c.Rows, std::string(20, '#'));
    Start(stage);
    int lives = PlayerRecord.Lives;
    std::vector<TraceFrame> frames = {TraceFrame{}};  // frames[n] is frame n
    for (int n = 1; n <= c.Death + 349; n++) frames.push_back(RunTraceFrame(KeyRightBit));
    EXPECT_EQ(frames[137].Y, 444);
    EXPECT_EQ(frames[137].PlayState, 10);
    EXPECT_EQ(frames[186].PlayState, 10);
    EXPECT_EQ(frames[187].PlayState, 0);
    EXPECT_EQ(frames[187].CameraY, -528);
    EXPECT_EQ(frames[187].Y, 509);
    EXPECT_EQ(frames[190].Y, 554);
    if (c.Scrolls == 2) {
      EXPECT_EQ(frames[211].Y, 929);
      EXPECT_EQ(frames[211].PlayState, 0);
      EXPECT_EQ(frames[212].Y, 947);
      EXPECT_EQ(frames[212].PlayState, 10);
      EXPECT_EQ(frames[262].PlayState, 0);
      EXPECT_EQ(frames[262].Y, 1016);
    }
    EXPECT_EQ(frames[c.Death - 1].Y, c.LastAliveY);
    EXPECT_EQ(frames[c.Death].CameraY, c.CameraY);
    ExpectDeathThenRespawnAtTheStart(frames, c.Death, lives);
    StopTraceStage();
  }
}

// A map whose view starts two and a half rows down (the stage's view y -32:
// camera -80), 18 rows, open from row 0 down to the floor rows 12 to 17, so
// the screen above this view (camera 432) would start above the map's top,
// which the map clamp takes back. The player stands at x 272, y 289.
StageDescription OpenTopStage() {
  StageDescription stage = FlatStage(40);
  stage.Rows.resize(18, std::string(40, '#'));
  stage.ViewY = -32;
  return stage;
}

// Climbing a ladder (columns 9 and 10, rows 0 to 11) towards the map's top
// with Up held from the first frame in control. Frame 1 grabs it: x
// (272 + 15) / 32 x 32 = 256 and the speed -1 (y 288); frame 2 -2 (286);
// then -3 a frame: y 286 - 3 (n - 2) on frame n. Ladder cells count for the
// player only while y + 96 - 80 - 36 >= 0, and the scroll up starts once
// sy + 96 - 36 < 0 (sy = y - 80): below y 20, reached on frame 91 (19). The
// screen above lies above the map, so the scroll does not start: the climb
// stops on that line, y 20, and each later frame's climb of 3 (to 17, the
// ladder counting from 20) ends back there. He stays on the ladder, alive,
// under the same view. Before, the scroll started on frame 91 and started
// again whenever the clamp took its screen back.
TEST_F(StageFrameTest, AClimbBelowAnOpenMapTopStopsInsteadOfScrollingAboveTheMap) {
  StageDescription stage = OpenTopStage();
  for (int r = 0; r < 12; r++) {
    SetCell(stage, r, 9, 'H');
    SetCell(stage, r, 10, 'H');
  }
  Start(stage);
  ASSERT_EQ(Camera.Y, -80);
  std::vector<TraceFrame> frames = {TraceFrame{}};
  for (int n = 1; n <= 400; n++) frames.push_back(RunTraceFrame(KeyUpBit));
  EXPECT_EQ(frames[1].X, 256);
  EXPECT_EQ(frames[1].Y, 288);
  EXPECT_EQ(frames[2].Y, 286);
  EXPECT_EQ(frames[90].Y, 22);
  for (int n = 1; n <= 400; n++) {
    ASSERT_EQ(frames[n].PlayState, 0) << n;
    ASSERT_EQ(frames[n].MoveMode, MoveModeClimbing) << n;
    ASSERT_EQ(frames[n].CameraY, -80) << n;
    ASSERT_EQ(frames[n].Life, 28) << n;
    if (n >= 91) {
      ASSERT_EQ(frames[n].Y, 20) << n;
    }
  }
}

// Turned upside down by a flip cell (code 300 in row 11, column 12) on the
// walk right from x 272, the player falls up through the open top. The walk
// (as above): x 273 + 3 (n - 4) after frame n, 333 after frame 24 and 336
// after 25. The cell meets the box (x + 34 to x + 62, y 339 to 384) once x +
// 34 < 384 + 17 and 384 + 12 < x + 62, from x 335: the codes, scanned before
// the frame's move, flip him on frame 26 (y 289 + 49 = 338, falling from
// rest). Gravity pulls up from frame 27, the steps (int) 0.65 k, capped at
// 18: 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 9, 9, 10, 11, 11, 12, 13, 13,
// 14, 14, 15, 16, 16, 17, then 18: 286 in 30 frames (y 52 on frame 56), 304
// (34, frame 57), 322 (16), 340 (-2, frame 59). The scroll up would start
// on frame 57 (sy + 32 = 34 - 80 + 32 < 0); the screen above lies above the
// map, so it does not, and the fall goes on. Frame 59 ends at y -2, above the
// map's top: on frame 60 the map checks find him there and he dies. The dying
// state from frame 61 for 240 frames, the respawn on 301 upright with one
// life fewer, and the opening drop back into control on 409 at x 272. Before,
// the scroll started on frame 57 and again whenever the clamp took its
// screen back.
TEST_F(StageFrameTest, AnUpsideDownFallThroughAnOpenMapTopIsADeathNotAScroll) {
  StageDescription stage = OpenTopStage();
  stage.Events0.push_back({11, 12, 300 * 1000});
  Start(stage);
  int lives = PlayerRecord.Lives;
  std::vector<TraceFrame> frames = {TraceFrame{}};
  for (int n = 1; n <= 409; n++) {
    frames.push_back(RunTraceFrame(KeyRightBit));
    if (n == 25) {
      ASSERT_EQ(PlayerRecord.UpsideDown, 0);
    }
    if (n == 26) {
      ASSERT_EQ(PlayerRecord.UpsideDown, 1);
    }
  }
  EXPECT_EQ(frames[24].X, 333);
  EXPECT_EQ(frames[25].X, 336);
  EXPECT_EQ(frames[25].Y, 289);
  EXPECT_EQ(frames[26].Y, 338);
  EXPECT_EQ(frames[26].MoveMode, MoveModeFalling);
  EXPECT_EQ(frames[56].Y, 52);
  EXPECT_EQ(frames[57].Y, 34);
  EXPECT_EQ(frames[58].Y, 16);
  EXPECT_EQ(frames[59].Y, -2);
  EXPECT_EQ(frames[60].CameraY, -80);
  for (int n = 1; n <= 60; n++) ASSERT_EQ(frames[n].PlayState, 0) << n;
  ExpectDeathThenRespawnAtTheStart(frames, 60, lives);
  EXPECT_EQ(PlayerRecord.UpsideDown, 0);
}

// The order of one frame's passes, read from the effect table: every pass
// below leaves effects of its own on its first run, and effects take the
// first slot not in use, so the lowest slot of each pass's effects tells
// when it ran. The room: the player standing on a flip cell (code 301 at
// column 4, row 11: an upright player only splashes, effect 19); a beaten
// slot in each enemy group (its death puff, effect 25, at its centre x),
// group 3 once plain and once a solid block; new player shots of groups 5
// (kind 100, effect 3), 4 (kind 99, effect 24) and 3 (kind 4, effect 21);
// new enemy shots of kind 20 (effect 1) in groups 5 and 4; an item falling
// into water (effect 35). Effects are placed by their 96-pixel cell: a
// death puff at centre x c lies at x c - 48.
TEST_F(StageFrameTest, OneFrameRunsItsPassesInTheirFixedOrder) {
  StageDescription stage = FlatStage(40);
  stage.Rows.resize(32, std::string(40, '.'));  // a second screen below
  for (int r = 28; r < 32; r++) stage.Rows[r] = std::string(40, '#');
  stage.ObjectCells = {{21, 10, 2110}};  // in that screen: a type no behaviour owns
  for (int r = 8; r < 12; r++)
    for (int c = 16; c < 20; c++) SetCell(stage, r, c, 'W');
  SetTraceProgress(0x7FF);  // every weapon owned, as a restored game has them; the stage start fills them
  Start(stage);
  SetTraceProgress(-1);
  ASSERT_TRUE(WalkPlayerTo(100, 1));
  for (int w = 0; w < 12; w++) {
    ASSERT_EQ(WeaponTable[w].Owned, 1) << w;
    ASSERT_EQ(WeaponTable[w].Energy, 28) << w;
  }
  StageMap.EventLayer0[11][4] = 301 * 1000;
  // Beaten slots: (group, x, solid); 32 x 32 sprites, centres x + 16.
  struct Beaten {
    int Group, X, Solid;
  } beaten[] = {{8, 300, 0}, {7, 340, 0}, {6, 380, 0}, {5, 420, 0},
                {4, 460, 0}, {3, 500, 0}, {3, 540, 1}};
  for (const Beaten &b : beaten) {
    int e = MakeSlot(PlainType, b.X, 100, 32, 32, 0, 32, 0, 32, 1, 0, 1);
    ASSERT_GE(e, 0);
    EnemyTable[e].SolidBlock = b.Solid;
    EnemyTable[e].UpdateGroup = b.Group;
    // Beaten by hand: the pass order needs seven slots dying in one frame, one in each update group,
    // which no play lines up; the slots are of a type no behaviour owns, built here.
    EnemyTable[e].HitPoints = 0;
    EnemyTable[e].Pose = -1;  // as a kill leaves it
  }
  struct NewShot {
    int Slot, Kind, Group;
  } shots[] = {{0, 100, 5}, {1, 99, 4}, {2, 4, 3}};
  for (const NewShot &n : shots) {
    StartPlayerShot(n.Slot, n.Kind);
    PlayerShotTable[n.Slot].UpdateGroup = n.Group;
  }
  int shot5 = SpawnShot(-1, 20, 200, 60, 0, 5), shot4 = SpawnShot(-1, 20, 240, 60, 0, 4);
  ASSERT_GE(shot5, 0);
  ASSERT_GE(shot4, 0);
  // The item set up in the air with its box's bottom row (y 270) in the water of row 8.
  ItemSlot *item = nullptr;
  for (ItemSlot &it : ItemTable)
    if (it.FreeFlag == 1 && it.SpawnCell == 0) {
      item = &it;
      break;
    }
  ASSERT_NE(item, nullptr);
  *item = ItemSlot{};
  item->FreeFlag = 0;
  item->Active = 1;
  item->Kind = 150;
  item->Lifetime = 1;
  item->State = 1;
  item->X = 560;
  item->Y = 240;
  item->PreciseX = 560;
  item->PreciseY = 240;
  item->Width = item->Height = 32;
  item->BoxLeft = item->BoxTop = 4;
  item->BoxRight = 28;
  item->BoxBottom = 31;
  item->Gravity = 0.65;
  item->SpeedY = 2;
  int before[EffectTableSize];
  for (int i = 0; i < EffectTableSize; i++) before[i] = EffectTable[i].FreeFlag;
  RunTraceFrame(0);
  // The lowest new slot of each mark, -1 when none was made.
  auto first = [&](int kind, int xFrom, int xTo) {
    for (int i = 0; i < EffectTableSize; i++) {
      const EffectSlot &e = EffectTable[i];
      if (before[i] == 0 || e.FreeFlag != 0 || e.Kind != kind) continue;
      if (e.X >= xFrom && e.X < xTo) return i;
    }
    return -1;
  };
  struct Mark {
    const char *Pass;
    int Slot;
  } order[] = {
      {"gimmick code", first(19, 0, 640)},
      {"enemies of group 8", first(25, 268, 269)},
      {"player shots of group 5", first(3, 0, 2000)},
      {"player shots of group 4", first(24, 0, 2000)},
      {"enemies of group 7", first(25, 308, 309)},
      {"enemies of group 6", first(25, 348, 349)},
      {"enemies of group 5", first(25, 388, 389)},
      {"enemies of group 4", first(25, 428, 429)},
      {"enemy shots of group 5", first(1, 160, 210)},
      {"enemy shots of group 4", first(1, 210, 260)},
      {"items", first(35, 0, 2000)},
      {"enemies of group 3", first(25, 468, 469)},
      {"player shots of group 3", first(21, 0, 2000)},
  };
  for (size_t i = 0; i < sizeof order / sizeof order[0]; i++) {
    ASSERT_GE(order[i].Slot, 0) << order[i].Pass;
    if (i > 0) {
      EXPECT_GT(order[i].Slot, order[i - 1].Slot) << order[i - 1].Pass << " before " << order[i].Pass;
    }
  }
  // The group-3 pass passes over solid blocks.
  EXPECT_EQ(first(25, 508, 509), -1);
  StageMap.EventLayer0[11][4] = 0;
  // The map placement comes before the gimmick codes: the rush room's move
  // to the screen below (every boss beaten) leaves that screen's object for
  // the next frame's placement.
  for (uint8_t &f : BossDefeatedFlag) f = 1;
  StageMap.EventLayer0[2][3] = 1002 * 1000;
  auto placed = [] {
    int n = 0;
    for (const EnemySlot &e : EnemyTable) n += e.FreeFlag == 0 && e.SpawnCell == 210010;
    return n;
  };
  RunTraceFrame(0);
  ASSERT_EQ(Camera.Y, -528);
  EXPECT_EQ(placed(), 0);
  RunTraceFrame(0);
  EXPECT_EQ(placed(), 1);
  for (uint8_t &f : BossDefeatedFlag) f = 0;
  BossRushRoom = 0;
}

// A long stage for the placement windows, its view far to the right. The
// objects are of a type no behaviour owns, so they stay as placed.
class PlacementTest : public StageFrameTest {
 protected:
  enum : int { ViewColumn = 250, Row = 5 };
  void StartFar(StageDescription stage) {
    Start(stage);
    // Placed by hand, with the view: 250 screens' width in, where a walk would
    // have met and spawned every enemy cell on the way.
    Camera.X = -ViewColumn * 32;
    PlacePlayer(ViewColumn * 32 + 272, StandingY, MoveModeGround);
  }
  static int FindEnemyOfCell(int column) {
    for (int i = 0; i < EnemyTableSize; i++) {
      if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].SpawnCell == Row * 10000 + column) return i;
    }
    return -1;
  }
  static int CountEnemiesOfCell(int column) {
    int n = 0;
    for (int i = 0; i < EnemyTableSize; i++) {
      n += EnemyTable[i].FreeFlag == 0 && EnemyTable[i].SpawnCell == Row * 10000 + column;
    }
    return n;
  }
};

TEST_F(PlacementTest, TheFirstWindowPlacesObjectsAndItemsTwentyColumnsEachSide) {
  StageDescription stage = FlatStage(480);
  stage.ObjectCells = {{Row, ViewColumn - 20, 2113},   // first column of the window
                       {Row, ViewColumn + 21, 2100},   // last column of the window
                       {Row, ViewColumn - 30, 2200},   // outside: not placed
                       {Row, ViewColumn + 2, 105}};    // an item
  StartFar(stage);
  RunTraceFrame(0);
  int slot = FindEnemyOfCell(ViewColumn - 20);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(EnemyTable[slot].TypeId, 2110);
  EXPECT_EQ(EnemyTable[slot].X, (ViewColumn - 20) * 32);
  EXPECT_EQ(EnemyTable[slot].Y, Row * 32);
  EXPECT_EQ(EnemyTable[slot].WideDespawn, 0);
  EXPECT_GE(FindEnemyOfCell(ViewColumn + 21), 0);
  EXPECT_EQ(FindEnemyOfCell(ViewColumn - 30), -1);
  int item = -1;
  for (int i = 0; i < ItemTableSize; i++) {
    if (ItemTable[i].FreeFlag == 0 && ItemTable[i].SpawnCell == Row * 10000 + ViewColumn + 2) item = i;
  }
  ASSERT_GE(item, 0);
  EXPECT_EQ(ItemTable[item].Kind, 100);  // 105: kind 100, half a cell to the left of the centred spot
  EXPECT_EQ(ItemTable[item].X, (ViewColumn + 2) * 32 + 16 - 16);
  EXPECT_EQ(ItemTable[item].FromWideWindow, 0);
}

TEST_F(PlacementTest, TheWideWindowPlacesNegativeCellsTwoHundredColumnsAway) {
  StageDescription stage = FlatStage(480);
  stage.ObjectCells = {{Row, ViewColumn - 200, -2110}, {Row, ViewColumn - 30, -2200}};
  StartFar(stage);
  RunTraceFrame(0);
  int far = FindEnemyOfCell(ViewColumn - 200);
  ASSERT_GE(far, 0);
  EXPECT_EQ(EnemyTable[far].TypeId, 2110);
  EXPECT_EQ(EnemyTable[far].WideDespawn, 1);
  EXPECT_GE(FindEnemyOfCell(ViewColumn - 30), 0);
}

TEST_F(PlacementTest, ALiveObjectIsNotPlacedAgainButAFreedOneIs) {
  StageDescription stage = FlatStage(480);
  stage.ObjectCells = {{Row, ViewColumn + 3, 2110}};
  StartFar(stage);
  RunTraceHeld(0, 3);
  EXPECT_EQ(CountEnemiesOfCell(ViewColumn + 3), 1);
  int slot = FindEnemyOfCell(ViewColumn + 3);
  EnemyTable[slot].FreeFlag = 1;  // it died
  RunTraceFrame(0);
  EXPECT_EQ(CountEnemiesOfCell(ViewColumn + 3), 1);  // the respawn
  // A persistent object deleted for good (State -1) gives its slot back at the
  // next scan and is placed again from its cell.
  slot = FindEnemyOfCell(ViewColumn + 3);
  EnemyTable[slot].State = -1;
  RunTraceFrame(0);
  EXPECT_EQ(CountEnemiesOfCell(ViewColumn + 3), 1);
  EXPECT_NE(FindEnemyOfCell(ViewColumn + 3), -1);
  EXPECT_EQ(EnemyTable[FindEnemyOfCell(ViewColumn + 3)].State, 0);
}

TEST_F(PlacementTest, AFullEnemyTablePlacesNothingAndTriesAgainLater) {
  StageDescription stage = FlatStage(480);
  stage.ObjectCells = {{Row, ViewColumn + 3, 2110}};
  StartFar(stage);
  for (int i = 0; i < EnemyTableSize; i++) {
    EnemyTable[i].FreeFlag = 0;
    EnemyTable[i].SpawnCell = -1;
    EnemyTable[i].State = 1;
    // Taken by hand, by slots no cell owns (SpawnCell -1, as spawned enemies are): a table
    // filled by placing 200 cells would hand the freed slot below back to its own cell first.
    EnemyTable[i].HitPoints = 1;
    EnemyTable[i].NoDespawn = 1;  // far off screen, but kept
  }
  RunTraceFrame(0);
  EXPECT_EQ(CountEnemiesOfCell(ViewColumn + 3), 0);
  EnemyTable[7].FreeFlag = 1;
  RunTraceFrame(0);
  EXPECT_EQ(FindEnemyOfCell(ViewColumn + 3), 7);
}

TEST_F(StageFrameTest, WeaponButtonsCycleThroughTheOwnedWeapons) {
  SetTraceProgress((1 << 2) | (1 << 4));  // weapons 3 and 5 owned, as a password restores them
  Start(FlatStage());
  SetTraceProgress(-1);
  ASSERT_TRUE(WalkPlayerTo(200, 1));
  auto press = [](unsigned key) {
    RunTraceFrame(key);
    RunTraceFrame(0);
    return PlayerRecord.WeaponIndex;
  };
  EXPECT_EQ(press(KeyWeaponRightBit), 3);
  EXPECT_EQ(PlayerRecord.AppliedWeapon, 3);
  EXPECT_EQ(press(KeyWeaponRightBit), 5);
  EXPECT_EQ(press(KeyWeaponRightBit), 0);  // past the highest: 0, no second wrap
  EXPECT_EQ(press(KeyWeaponLeftBit), 5);   // down from 0 wraps to the highest owned
  EXPECT_EQ(press(KeyWeaponLeftBit), 3);
  EXPECT_EQ(press(KeyWeaponLeftBit | KeyWeaponRightBit), 0);
  // While a weapon platform is out the buttons do nothing.
  EnemyTable[0].FreeFlag = 0;
  EnemyTable[0].TypeId = 3900;
  EnemyTable[0].SpawnCell = -1;
  EXPECT_EQ(press(KeyWeaponRightBit), 0);
  // ... and the weapon chosen otherwise (the weapon menu) still takes effect.
  PlayerRecord.WeaponIndex = 5;
  RunTraceFrame(0);
  EXPECT_EQ(PlayerRecord.AppliedWeapon, 5);
  EXPECT_EQ(EnemyTable[0].HitPoints, 0);  // the platform goes with the old weapon
  EnemyTable[0].FreeFlag = 1;
  PlayerRecord.WeaponIndex = 0;
  // A live time-stopping shot holds the weapon too, and START with it.
  ShotSlot &stopper = PlayerShotTable[0];
  stopper.FreeFlag = 0;
  stopper.StopsWorld = 1;
  stopper.UpdateGroup = 9;  // updated by no pass
  RunTraceFrame(KeyWeaponRightBit);
  EXPECT_EQ(PlayerRecord.WeaponIndex, 0);
  EXPECT_EQ(StartBlocked, 1);
  stopper.FreeFlag = 1;
  stopper.StopsWorld = 0;
  RunTraceFrame(0);
  EXPECT_EQ(StartBlocked, 0);
  EXPECT_EQ(press(KeyWeaponRightBit), 3);
}

TEST_F(StageFrameTest, TheLockedCameraAutoScrollsUntilACameraStop) {
  StageDescription stage = MarkedStage(60);
  SetCell(stage, 0, 10, '+');
  Start(stage);
  // Placed by hand, with the view: one screen in, beyond the camera stop of
  // column 10, which holds back a view that follows a walk.
  Camera.X = -640;
  PlacePlayer(640 + 272, MarkedStandingY, MoveModeGround);
  CameraLock = 1;
  AutoScrollSpeedX = -4;
  std::vector<TraceFrame> frames = RunTraceHeld(0, 80);
  EXPECT_EQ(frames[0].CameraX, -636);
  EXPECT_EQ(frames[1].CameraX, -632);
  EXPECT_EQ(frames.back().CameraX, -352);  // the stop in column 10 snapped to the grid
  EXPECT_EQ(AutoScrollSpeedX, 0);
  // The player is kept inside the view.
  for (const TraceFrame &f : frames) EXPECT_LE(f.X + f.CameraX + 62, 640);
}

TEST_F(StageFrameTest, TheRefillPauseHoldsThePlayerAndTheButtons) {
  Start(FlatStage());
  // Placed by hand: in mid-air at rest, where gravity alone would move him on
  // every frame the pause holds; a jump would move him under the keys too.
  PlacePlayer(200, 100, MoveModeFalling);
  RefillPause = 1;
  int counter = StageFrameCounter;
  std::vector<TraceFrame> frames = RunTraceHeld(KeyRightBit | KeyJumpBit, 5);
  for (const TraceFrame &f : frames) {
    EXPECT_EQ(f.X, 200);
    EXPECT_EQ(f.Y, 100);
    EXPECT_EQ(f.SpeedY, 0);
  }
  EXPECT_EQ(StageFrameCounter, counter + 5);
  RefillPause = 0;
  EXPECT_EQ(RunTraceFrame(0).SpeedY, 0.65);
}

TEST_F(StageFrameTest, SlotsFlaggedForRemovalAreFreedAtTheFramesEnd) {
  Start(FlatStage());
  EnemyTable[4].FreeFlag = 2;
  EffectTable[9].FreeFlag = 2;
  RunTraceFrame(0);
  EXPECT_EQ(EnemyTable[4].FreeFlag, 1);
  EXPECT_EQ(EffectTable[9].FreeFlag, 1);
}

TEST_F(StageFrameTest, AFastDisplaySwitchesTheFirstReadyToTimerPacing) {
  Start(FlatStage());
  VsyncMode = 2;
  PlayStateTimer = 10;
  RunTraceFrame(0);
  EXPECT_EQ(VsyncProbeArmed, 0);
  PlayStateTimer = 75;  // 65 frames in no time at all
  RunTraceFrame(0);
  EXPECT_EQ(VsyncMode, 1);
  EXPECT_TRUE(TestFileExists("config.dat"));
}

TEST_F(StageFrameTest, ASlowDisplayKeepsVerticalBlankPacing) {
  Start(FlatStage());
  VsyncMode = 2;
  PlayStateTimer = 10;
  RunTraceFrame(0);
  SetTimerSlot(2, -1);  // the second has passed
  PlayStateTimer = 75;
  RunTraceFrame(0);
  EXPECT_EQ(VsyncMode, 2);
}

TEST_F(StageFrameTest, FindWaterSurfaceYFindsTheSurfaceRowOfTheBox) {
  StageDescription stage = FlatStage();
  stage.Rows[9] = std::string(40, '~');
  stage.Rows[10] = std::string(40, 'W');
  stage.Rows[11] = std::string(40, 'W');
  Start(stage);
  // Placed by hand: the surface search is called directly, no frame runs.
  PlayerRecord.X = 200;
  PlayerRecord.Y = 250;
  // The surface cell is y 288..319 with water below: a box row counts when
  // the pixel above it is surface and the pixels 7 below are water, so the
  // first such row of the box is 63 (y 313).
  EXPECT_EQ(FindWaterSurfaceY(63), 250 + 63 - 1);
  EXPECT_EQ(FindWaterSurfaceY(62), -1);
  EXPECT_EQ(FindWaterSurfaceY(71), -1);  // the pixel above is water already
}

}  // namespace
