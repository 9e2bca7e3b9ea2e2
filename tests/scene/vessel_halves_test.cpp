// The map cut-scene's vessel as a player watches it: its two halves follow
// and scale with it, the upper half lifts to show the figure inside, closes
// again, and both shrink away with the vessel.
#include <gtest/gtest.h>

#include "enemy/enemy_slot.h"
#include "frame/draw.h"
#include "scene/castle_map_scene.h"
#include "scene_test_util.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/trace.h"
#include "tools/stage_writer.h"

namespace {

const uint32_t SkyColour = 0x5070a0, UpperColour = 0x40c040;

void WriteCutsceneFixtures() {
  WriteBmpFile("data/graphic/map/ufo_bg.bmp", MakePicture(640, 480, SkyColour));
  WriteBmpFile("data/graphic/map/ruze_ufo.bmp", MakeCellSheet(192, 96, 96, 96));
  WriteBmpFile("data/graphic/map/ufo_up.bmp", MakePicture(128, 64, UpperColour));
  WriteBmpFile("data/graphic/map/ufo_down.bmp", MakeCellSheet(384, 64, 96, 64));
  WriteStageFile(StageFilePath(14), FlatStage(44));
}

class VesselHalvesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    WriteCutsceneFixtures();
    ASSERT_EQ(StartPreparedGame(), 0);
    RunPasses(1);
  }
  void TearDown() override {
    ReleaseAllKeys();
    StopHeadlessGame();
  }
};

int FindOfType(int type) {
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == type) return i;
  }
  return -1;
}

struct Geometry {
  int X, Y, Width, Height;
};
Geometry Of(int slot) {
  const EnemySlot &e = EnemyTable[slot];
  return {e.X, e.Y, e.Width, e.Height};
}

// One frame as the cut-scene ran it, with the screen a row below the upper
// half's top: just inside and just outside its left and right edges.
struct Frame {
  int State, Timer, Hidden;
  float Scale;
  Geometry Upper, Lower;
  uint32_t InLeft, OutLeft, InRight, OutRight;
};

Frame Capture(const EnemySlot &v, int upper, int lower) {
  Geometry u = Of(upper);
  int sx = u.X + (int)Camera.X, sy = u.Y + Camera.Y + 2;
  auto pixel = [](int x, int y) { return x >= 0 && x < 640 && y >= 0 && y < 480 ? BackBufferPixel(x, y) : 0u; };
  return {v.State,           v.StateTimer,      v.Hidden,
          v.BlendParam,      u,                 Of(lower),
          pixel(sx + 3, sy), pixel(sx - 3, sy), pixel(sx + u.Width - 4, sy), pixel(sx + u.Width + 2, sy)};
}

TEST_F(VesselHalvesTest, TheHalvesScaleOpenAndCloseInTheOrderTheVesselGives) {
  SetScene(SceneMapCutscene);
  RunHeld({});
  int vessel = FindOfType(12060), upper = FindOfType(12070), lower = FindOfType(12080);
  ASSERT_GE(vessel, 0);
  ASSERT_GE(upper, 0);
  ASSERT_GE(lower, 0);
  std::vector<Frame> frames;
  while (CurrentScene == SceneMapCutscene && frames.size() < 2000) {
    RunHeld({});
    frames.push_back(Capture(EnemyTable[vessel], upper, lower));
  }
  ASSERT_EQ(CurrentScene, SceneCastleMap);

  // In flight the vessel's top is at screen y 170 and its left at screen x
  // 272 (centred on 320), world x 304 (the view's left edge is at -32);
  // scale 1: the upper half 128x64 at (vx + 48 - 64, vy + 80 - 59),
  // the lower 96x64 at (vx + 48 - 48, vy + 80 - 30).
  int flying = 0;
  for (const Frame &f : frames) {
    if (f.State != 5) continue;
    flying++;
    EXPECT_EQ(EnemyTable[vessel].X, 304);
    EXPECT_EQ(f.Upper.X, 288);
    EXPECT_EQ(f.Upper.Y, 191);
    EXPECT_EQ(f.Upper.Width, 128);
    EXPECT_EQ(f.Upper.Height, 64);
    EXPECT_EQ(f.Lower.X, 304);
    EXPECT_EQ(f.Lower.Y, 220);
    EXPECT_EQ(f.Lower.Width, 96);
    EXPECT_EQ(f.Lower.Height, 64);
  }
  // The frame that reaches the height and the 300 of the flight (timers 0 to
  // 299; the frame of timer 300 hands over to state 18).
  EXPECT_EQ(flying, 301);

  // The upper half's y, frame by frame, from the last flying frame to the
  // first shrinking one.
  size_t firstShown = 0, firstClosing = 0, firstFollowing = 0, firstShrinking = 0;
  for (size_t i = 1; i < frames.size(); i++) {
    if (!firstShown && frames[i].Hidden == 0) firstShown = i;
    if (!firstClosing && frames[i].State == 20) firstClosing = i;
    if (!firstFollowing && frames[i].State == 7) firstFollowing = i;
    if (!firstShrinking && frames[i].State == 4) firstShrinking = i;
  }
  ASSERT_GT(firstShown, 0u);
  // The figure shows on the 20th frame of state 18, when the order to open
  // goes out: the upper half rises 1.5 a frame while its top is at 100 or
  // more (191 - 1.5k: 61 frames), to 99.5, and waits there.
  EXPECT_EQ(frames[firstShown].State, 19);
  EXPECT_EQ(frames[firstShown - 1].State, 18);
  for (int k = 0; k < 200; k++) {
    const Frame &f = frames[firstShown + k];
    int rose = k + 1 < 61 ? k + 1 : 61;
    EXPECT_EQ(f.Upper.Y, (int)(191 - 1.5 * rose)) << k;
    EXPECT_EQ(f.Upper.X, 288) << k;
    EXPECT_EQ(f.Upper.Width, 128) << k;
    EXPECT_EQ(f.Lower.Y, 220) << k;
  }
  // The order to close comes on state 19's 200th frame, the frame that
  // hands over to state 20: 1.5 a frame down from 99.5. It has not reached
  // 191 when the order to follow comes, on state 20's 60th frame (the frame
  // the figure hides): 60 frames of closing, to 189.5.
  ASSERT_EQ(firstClosing, firstShown + 200);
  for (int k = 0; k < 60; k++) {
    EXPECT_EQ(frames[firstClosing + k].State, 20) << k;
    EXPECT_EQ(frames[firstClosing + k].Upper.Y, (int)(99.5 + 1.5 * (k + 1))) << k;
    EXPECT_EQ(frames[firstClosing + k].Lower.Y, 220) << k;
  }
  ASSERT_EQ(firstFollowing, firstClosing + 60);
  EXPECT_EQ(frames[firstFollowing - 1].Upper.Y, 189);
  EXPECT_EQ(frames[firstFollowing].Hidden, 1);
  // Following again: placed at 191 each frame, then moved by the 1.5 still
  // in its speed (the close never reached the point that stops it): 192.
  for (size_t i = firstFollowing; i <= firstShrinking; i++) {
    EXPECT_EQ(frames[i].Upper.Y, 192) << i;
    EXPECT_EQ(frames[i].Upper.X, 288) << i;
    EXPECT_EQ(frames[i].Upper.Width, 128) << i;
    EXPECT_EQ(frames[i].Lower.Y, 220) << i;
  }

  // The shrink: the scale grows 0.01 a frame for 60 frames, holds, and falls
  // 0.05 a frame from the 101st; the halves take it on the frame it changes.
  // (frames[firstShrinking] is state 7's last frame, which hands over.)
  ASSERT_EQ(firstShrinking, firstFollowing + 40);
  const Frame &s1 = frames[firstShrinking + 1];
  EXPECT_EQ(s1.Scale, (float)(1.0f + 0.01));
  // f 1.01: upper 129.28 x 64.64 at (352 - 64.64, 250 - 59.59 + 1.5 moved);
  // lower 96.96 x 64.64 at (352 - 48.48, 250 - 30.3).
  EXPECT_EQ(s1.Upper.Width, 129);
  EXPECT_EQ(s1.Upper.Height, 64);
  EXPECT_EQ(s1.Upper.X, 287);
  EXPECT_EQ(s1.Upper.Y, 191);
  EXPECT_EQ(s1.Lower.Width, 96);
  EXPECT_EQ(s1.Lower.Height, 64);
  EXPECT_EQ(s1.Lower.X, 303);
  EXPECT_EQ(s1.Lower.Y, 219);
  // f 1.6 on the 60th frame: upper 204.8 x 102.4 at (352 - 102.4, 250 -
  // 94.4, + 1 moved); lower 153.6 x 102.4 at 352 - 76.8.
  const Frame &s60 = frames[firstShrinking + 60];
  float grown = 1.0f;
  for (int k = 0; k < 60; k++) grown = (float)(grown + 0.01);  // a float stepped by the double 0.01
  EXPECT_EQ(s60.Scale, grown);
  EXPECT_EQ(s60.Upper.Width, 204);
  EXPECT_EQ(s60.Upper.Height, 102);
  EXPECT_EQ(s60.Upper.X, 249);
  EXPECT_EQ(s60.Upper.Y, 156);
  EXPECT_EQ(s60.Lower.Width, 153);
  EXPECT_EQ(s60.Lower.Height, 102);
  EXPECT_EQ(s60.Lower.X, 275);
  // The player sees the upper half 204 pixels wide.
  EXPECT_EQ(s60.InLeft, UpperColour);
  EXPECT_EQ(s60.InRight, UpperColour);
  EXPECT_EQ(s60.OutLeft, SkyColour);
  EXPECT_EQ(s60.OutRight, SkyColour);
  // Held through timer 99, then falling: 32 steps of 0.05 from 1.6 reach 0
  // on the 132nd frame of the shrink, which hands over to state 9.
  EXPECT_EQ(frames[firstShrinking + 100].Scale, s60.Scale);
  size_t end = firstShrinking;
  while (end < frames.size() && frames[end].State == 4) end++;
  EXPECT_EQ(end - firstShrinking, 132u);
  float shrunk = grown;
  for (int k = 0; k < 31; k++) shrunk = (float)(shrunk - 0.05);  // the float stepped by the double 0.05
  // The 60 steps up leave 0x1.99999p+0 (1.5999994); the 31 down leave
  // 0x1.999926p-5 (0.0499998), which still gives the halves their last
  // pixels; the 32nd, in double, 0.0499998 - 0.05, stored: -0x1.ce6666p-23
  // (about -2.15e-7), just below 0.
  EXPECT_EQ(grown, 0x1.99999p+0f);
  EXPECT_EQ(shrunk, 0x1.999926p-5f);
  shrunk = (float)(shrunk - 0.05);
  EXPECT_EQ(shrunk, -0x1.ce6666p-23f);
  EXPECT_EQ(frames[end].Scale, shrunk);
  EXPECT_EQ(frames[end].State, 9);
  // The last frame of the shrink (scale 0.05 or so) leaves the halves a few
  // pixels; at that scale they are gone: 128 and 96 times it truncate to 0.
  EXPECT_EQ(frames[end].Upper.Width, 0);
  EXPECT_EQ(frames[end].Lower.Width, 0);
}

}  // namespace
