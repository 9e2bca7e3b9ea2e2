// The castle map and the map cut-scene through the headless main loop: the
// travelled path drawn at once, the next segment step by step, the thunder
// of stage 10, the blinking points, the start of the stage, and the vessel's
// flight from stage 13's clear to the map of stage 14.
#include <gtest/gtest.h>

#include "boss/event_actors.h"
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

const uint32_t MapColour = 0x204080, Map2Colour = 0x408020, ThunderColour = 0xc0c0f0;

void WriteMapFixtures() {
  for (const char *castle : {"duvezeda", "ruze"}) {
    std::string base = std::string("data/graphic/map/") + castle;
    WriteBmpFile(base + "_map.bmp", MakePicture(648, 480, MapColour));
    WriteBmpFile(base + "_map2.bmp", MakePicture(648, 480, Map2Colour));
    WriteBmpFile(base + "_line.bmp", MakeCellSheet(128, 16, 16, 16));
    WriteBmpFile(base + "_point.bmp", MakeCellSheet(128, 128, 64, 64));
  }
  WriteBmpFile("data/graphic/map/duvezeda_thunder.bmp", MakePicture(640, 480, ThunderColour));
  BmpPicture sky = MakePicture(640, 480);
  for (int k = 0; k < 80; k++) FillPictureRect(sky, 8 * k, 0, 8, 480, CellColour(k % 64, k / 64 + 1));
  WriteBmpFile("data/graphic/map/ufo_bg.bmp", sky);
  WriteBmpFile("data/graphic/effect/white.bmp", MakePicture(64, 64, 0xffffff));
  for (int stage : {10, 13, 14}) WriteStageFile(StageFilePath(stage), FlatStage(30 + stage));
}

class CastleMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    WriteMapFixtures();
    ASSERT_EQ(StartPreparedGame(), 0);
    RunPasses(1);
  }
  void TearDown() override {
    ReleaseAllKeys();
    StopHeadlessGame();
  }
  void Enter(int stage) {
    StageNumber = stage;
    SetScene(SceneCastleMap);
    RunHeld({});
  }
};

// Grid cells (column, row) with the piece each holds.
struct GridCell {
  int Column, Row, Piece;
};

// The first castle's segments, worked from the path list: point 0 lies in
// cell (3, 21); segment 1 ends in cell (10, 14), segment 3 in (27, 7).
const GridCell FirstSegment[] = {{4, 21, 0}, {7, 21, 0}, {8, 21, 5}, {8, 20, 1}, {8, 18, 1}, {8, 17, 2},
                                 {9, 17, 5}, {9, 16, 1}, {9, 15, 1}, {9, 14, 2}};
const GridCell ThirdSegment[] = {{19, 16, 0}, {20, 16, 5}, {20, 15, 1}, {20, 8, 1}, {20, 7, 2}, {21, 7, 0}, {26, 7, 0}};

TEST_F(CastleMapTest, BuildDrawsTheTravelledSegmentsWithEachEndAppliedOnceAsAMove) {
  BuildCastleMap(11);
  for (const GridCell &c : FirstSegment) EXPECT_EQ(MapPathGrid[c.Row][c.Column], c.Piece) << c.Column << "," << c.Row;
  EXPECT_EQ(MapPathGrid[14][10], -1);  // the end entry only moves
  EXPECT_EQ(MapPathGrid[14][11], -1);  // the next segment is not drawn
  EXPECT_EQ(MapPathIndex, 14);
  EXPECT_EQ(MapCursorColumn[0], 10);
  EXPECT_EQ(MapCursorRow[0], 14);
  EXPECT_EQ(MapCursorColumn[1], 10);
  EXPECT_EQ(MapPoints[2].State, 2);
  EXPECT_EQ(MapPoints[4].State, 2);
  EXPECT_EQ(MapPoints[3].State, 1);

  BuildCastleMap(13);
  for (const GridCell &c : ThirdSegment) EXPECT_EQ(MapPathGrid[c.Row][c.Column], c.Piece);
  EXPECT_EQ(MapPathGrid[16][18], -1);  // end of segment 2: a move
  EXPECT_EQ(MapPathGrid[7][27], -1);
  EXPECT_EQ(MapPathIndex, 50);
  EXPECT_EQ(MapCursorColumn[0], 27);
  EXPECT_EQ(MapCursorRow[0], 7);

  BuildCastleMap(10);
  EXPECT_EQ(MapPathIndex, 0);
  EXPECT_EQ(MapPathGrid[21][4], -1);
  EXPECT_EQ(MapPoints[1].State, 2);

  // The second castle: point 0 (2, 14) is cell (5, 21); stage 15 has one
  // segment behind it (entries 0..22), and point 4 only on stage 17.
  BuildCastleMap(15);
  EXPECT_EQ(MapPathGrid[20][5], 1);
  EXPECT_EQ(MapPathGrid[19][5], 1);
  EXPECT_EQ(MapPathGrid[18][5], 2);
  EXPECT_EQ(MapPathIndex, 23);
  EXPECT_EQ(MapPoints[4].Kind, -1);
  EXPECT_EQ(MapPoints[3].State, 2);
  BuildCastleMap(17);
  EXPECT_EQ(MapPoints[4].Kind, 1);
  EXPECT_EQ(MapPoints[4].X, 16 * 32 + 56);
}

// Stage 10: 81 frames of darkness with thunder, the map fades in, flashes,
// and the path starts at counter 552, a piece every third frame.
TEST_F(CastleMapTest, StageTenThundersThenDrawsItsFirstSegmentAndStartsTheStage) {
  Enter(10);
  EXPECT_EQ(MapCounter, -80);
  int frames = 1;
  std::vector<int> thunderShown, stepCounters, flashes;
  while (CurrentScene == SceneCastleMap && frames < 1200) {
    int counter = MapCounter, index = MapPathIndex;
    RunHeld({});
    frames++;
    if (BackBufferPixel(320, 200) == ThunderColour) thunderShown.push_back(counter);
    if (MapPathIndex != index) stepCounters.push_back(counter);
    if (counter < 0) { ASSERT_NE(BackBufferPixel(320, 200), MapColour) << counter; }
    if (counter >= 400 && counter < 552 && BackBufferPixel(320, 200) != MapColour &&
        BackBufferPixel(320, 200) != Map2Colour) {
      flashes.push_back(counter);
    }
    if (counter == 300) {
      EXPECT_EQ(BackBufferPixel(320, 200), MapColour);
      EXPECT_EQ(BackBufferPixel(3 * 16 + 8, 4 + 21 * 16 + 8), MapColour);  // no path yet
    }
  }
  const std::vector<int> thunder = {-80, -79, -78, -77, -50, -49, -48, -47};
  const std::vector<int> flashed = {471, 472, 473, 474, 475, 483, 484, 485, 486, 487, 495, 496, 497, 498, 499};
  EXPECT_EQ(flashes, flashed);
  EXPECT_EQ(thunderShown, thunder);
  ASSERT_EQ(stepCounters.size(), 13u);  // entries 0..12; entry 13 ends the segment
  for (int i = 0; i < 13; i++) EXPECT_EQ(stepCounters[i], 552 + 3 * i);
  // Entry 13 is read at 591 (MapPathDone); the end counter passes 80 on the
  // 81st frame after: counter 671.
  EXPECT_EQ(MapCounter, 672);
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  EXPECT_EQ(PlayerRecord.PlayState, 2);
  EXPECT_EQ(StageNumber, 10);
  EXPECT_EQ(frames, 672 + 81);
}

// Stage 13: the path, the points and list 2's branch on the screen.
TEST_F(CastleMapTest, StageThirteenDrawsTheBranchBesideStepsSixtyToSeventy) {
  Enter(13);
  for (int i = 0; i < 700 && CurrentScene == SceneCastleMap && MapPathIndex < 71; i++) RunHeld({});
  ASSERT_EQ(MapPathIndex, 71);
  // Cursor 2 moved from (27, 7) without drawing along entries 50..59 and then
  // drew list 2's pieces: (28, 17..19) hold piece 1.
  for (int row : {17, 18, 19}) EXPECT_EQ(MapPathGrid[row][28], 1) << row;
  EXPECT_EQ(MapPathGrid[15][28], 1);  // list 1, entry 60
  EXPECT_EQ(MapPathGrid[16][28], 6);  // list 1, entry 59
  EXPECT_EQ(BackBufferPixel(28 * 16 + 8, 4 + 18 * 16 + 8), CellColour(1, 0));
  EXPECT_EQ(BackBufferPixel(28 * 16 + 8, 4 + 16 * 16 + 8), CellColour(6, 0));
  EXPECT_EQ(BackBufferPixel(5, 5), Map2Colour);
  // Point 0 (kind 0, frame 0) centred on (56, 348); point 4 (kind 1) blinks.
  EXPECT_EQ(BackBufferPixel(56, 348), CellColour(0, 0));
  int frame4 = MapPoints[4].Frame;
  EXPECT_EQ(BackBufferPixel(29 * 16 + 56, 3 * 16 + 124), CellColour(frame4, 1));
  EXPECT_EQ(frame4, ((MapPoints[4].BlinkCounter - 1) / 10) % 2);
}

// From stage 14 on the map ripples and the world stands still while the
// path is drawn.
TEST_F(CastleMapTest, TheSecondCastleHoldsTheWorldWhileItsPathIsDrawn) {
  Enter(14);
  EXPECT_EQ(MapCounter, 1);
  WorldStopFlag = 0;
  for (int i = 0; i < 500; i++) RunHeld({});
  EXPECT_EQ(MapWalking, 0);
  EXPECT_EQ(WorldStopFlag, 0);
  EXPECT_EQ(BackBufferPixel(320, 200), MapColour);
  RunHeld({}, 2);
  EXPECT_EQ(MapWalking, 1);
  EXPECT_EQ(WorldStopFlag, 1);
  EXPECT_EQ(BackBufferPixel(320, 200), Map2Colour);
  for (int i = 0; i < 600 && CurrentScene == SceneCastleMap; i++) RunHeld({});
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  WorldStopFlag = 0;
}

// Stage 13 cleared: the vessel crosses the sky and the map of stage 14 follows.
TEST_F(CastleMapTest, TheMapCutsceneFliesTheVesselAndLeadsToStageFourteen) {
  SetScene(SceneMapCutscene);
  RunHeld({});
  int vessel = -1;
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 12060) vessel = i;
  }
  ASSERT_GE(vessel, 0);
  EXPECT_EQ(StageNumber, 14);
  std::vector<int> states = {EnemyTable[vessel].State};
  int frames = 1;
  float scale = 1;
  while (CurrentScene == SceneMapCutscene && frames < 2000) {
    int state = EnemyTable[vessel].State, timer = EnemyTable[vessel].StateTimer;
    RunHeld({});
    frames++;
    if (CurrentScene != SceneMapCutscene) break;
    if (EnemyTable[vessel].State != states.back()) states.push_back(EnemyTable[vessel].State);
    if (state == 4 && EnemyTable[vessel].State == 9) { EXPECT_EQ(timer, 131); }
    if (state == 4) scale = EnemyTable[vessel].BlendParam;
    if (state == 5) {
      int s = BackgroundScroll % 640;
      EXPECT_EQ(BackBufferPixel(0, 10), CellColour((s / 8) % 64, s / 8 / 64 + 1)) << frames;
    }
  }
  const std::vector<int> order = {3, 1, 5, 18, 19, 20, 7, 4, 9};
  EXPECT_EQ(states, order);
  EXPECT_LE(scale, 0.0f);
  // 1 set-up + 1 + 131 rising + 301 flying (to timer 300) + 20 + 200 + 60 + 40
  // (states lasting "20 frames" and so on) + 132 shrinking + 1.
  EXPECT_EQ(frames, 887);
  EXPECT_EQ(CurrentScene, SceneCastleMap);
  EXPECT_EQ(StageNumber, 14);
  EXPECT_EQ(BackgroundScroll, 0);
  EXPECT_EQ(StageFrameCounter, 0);
  for (int i = 0; i < 1000 && CurrentScene == SceneCastleMap; i++) RunHeld({});
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  EXPECT_EQ(StageNumber, 14);
}

}  // namespace
